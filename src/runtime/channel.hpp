#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// A multi-producer, single-consumer channel: a mutex, a condition variable and
// a queue. It is closed for the receiver when the last sender is gone (what
// was sent before is still received), and for the senders when the receiver
// is gone. An empty (default-made or released) end behaves as closed.
namespace app {

namespace detail {
template <typename T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> items;
    size_t senders = 1;
    bool receiver_alive = true;
};

template <typename T>
std::deque<T> take_queued(ChannelState<T>* state) {
    std::deque<T> out;
    if (!state) return out;
    std::lock_guard lock(state->mutex);
    out.swap(state->items);
    return out;
}
}  // namespace detail

// What a channel holds that its receiver has not taken yet, reachable
// without being a sender (it keeps no channel open): whoever closed the
// channel can still take back what was never carried out.
template <typename T>
class Backlog {
public:
    Backlog() = default;
    explicit Backlog(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

    // Everything still queued, in order; the receiver finds the queue empty.
    std::deque<T> take_all() { return detail::take_queued(state_.get()); }

private:
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T>
class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Sender(const Sender& other) : state_(other.state_) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
    }
    Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { reset(); }

    // False when the receiver is gone (or this sender was released); the
    // value is then dropped.
    bool send(T value) const {
        if (!state_) return false;
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->receiver_alive) return false;
            state_->items.push_back(std::move(value));
        }
        state_->ready.notify_one();
        return true;
    }

    // Gives up this sender; the last one to go closes the channel.
    void reset() {
        if (!state_) return;
        bool last;
        {
            std::lock_guard lock(state_->mutex);
            last = --state_->senders == 0;
        }
        if (last) state_->ready.notify_all();
        state_.reset();
    }

    explicit operator bool() const { return state_ != nullptr; }

    Backlog<T> backlog() const { return Backlog<T>(state_); }

private:
    std::shared_ptr<detail::ChannelState<T>> state_;
};

enum class RecvStatus { Value, Timeout, Closed };

template <typename T>
class Receiver {
public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            reset();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { reset(); }

    // Waits for the next value; nothing once every sender is gone and the
    // queue is empty.
    std::optional<T> recv() {
        if (!state_) return std::nullopt;
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [&] { return !state_->items.empty() || state_->senders == 0; });
        return pop(lock);
    }

    // Waits until the deadline at most.
    RecvStatus recv_until(std::chrono::steady_clock::time_point deadline, std::optional<T>& out) {
        if (!state_) return RecvStatus::Closed;
        std::unique_lock lock(state_->mutex);
        const bool woke =
            state_->ready.wait_until(lock, deadline, [&] { return !state_->items.empty() || state_->senders == 0; });
        if (!woke) return RecvStatus::Timeout;
        out = pop(lock);
        return out ? RecvStatus::Value : RecvStatus::Closed;
    }

    // What is queued now, without waiting; nothing when the queue is empty.
    std::optional<T> try_recv() {
        if (!state_) return std::nullopt;
        std::unique_lock lock(state_->mutex);
        return pop(lock);
    }

    // Everything queued now, in order, without waiting.
    std::deque<T> take_all() { return detail::take_queued(state_.get()); }

    // One value, telling an empty queue (Timeout) from a closed channel.
    RecvStatus try_recv(std::optional<T>& out) {
        if (!state_) return RecvStatus::Closed;
        std::unique_lock lock(state_->mutex);
        out = pop(lock);
        if (out) return RecvStatus::Value;
        return state_->senders == 0 ? RecvStatus::Closed : RecvStatus::Timeout;
    }

    void reset() {
        if (!state_) return;
        std::deque<T> dropped;  // destroyed after the lock is let go
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            dropped.swap(state_->items);
        }
        state_.reset();
    }

    explicit operator bool() const { return state_ != nullptr; }

private:
    std::optional<T> pop(std::unique_lock<std::mutex>&) {
        if (state_->items.empty()) return std::nullopt;
        std::optional<T> value(std::move(state_->items.front()));
        state_->items.pop_front();
        return value;
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace app
