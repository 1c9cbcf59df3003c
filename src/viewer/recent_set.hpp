#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

namespace viewer {

// A bounded set of keys in the order they were last used: using a key puts
// it first, and the keys used longest ago fall out when more than
// `capacity` are held.
template <typename Key, typename Hash = std::hash<Key>>
class RecentSet {
public:
    explicit RecentSet(size_t capacity) : capacity_(capacity) {}

    // Marks the key as just used, adding it when new; returns the keys that
    // fell out to make room.
    std::vector<Key> use(const Key& key) {
        if (const auto found = where_.find(key); found != where_.end()) {
            order_.splice(order_.begin(), order_, found->second);
            return {};
        }
        order_.push_front(key);
        where_.emplace(key, order_.begin());
        std::vector<Key> dropped;
        while (order_.size() > capacity_) {
            dropped.push_back(order_.back());
            where_.erase(order_.back());
            order_.pop_back();
        }
        return dropped;
    }

    void erase(const Key& key) {
        if (const auto found = where_.find(key); found != where_.end()) {
            order_.erase(found->second);
            where_.erase(found);
        }
    }

    void clear() {
        order_.clear();
        where_.clear();
    }

    bool contains(const Key& key) const { return where_.contains(key); }
    size_t size() const { return order_.size(); }
    size_t capacity() const { return capacity_; }

private:
    size_t capacity_;
    std::list<Key> order_;  // the most recently used first
    std::unordered_map<Key, typename std::list<Key>::iterator, Hash> where_;
};

}  // namespace viewer
