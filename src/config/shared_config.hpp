#pragma once

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "config/config.hpp"
#include "config/rw_lock.hpp"

namespace config {

// The one live `Config`, shared by reference count. Readers copy what they
// need under the read lock and work on the copy, so a change of settings
// applies from a reader's next copy on. Only the user-interface thread
// writes, and only through `update` or `replace`.
class SharedConfig {
public:
    explicit SharedConfig(Config initial) : config_(std::move(initial)) {}
    SharedConfig(const SharedConfig&) = delete;
    SharedConfig& operator=(const SharedConfig&) = delete;

    Config snapshot() const {
        std::shared_lock lock(mutex_);
        return config_;
    }

    // Runs `f(const Config&)` under the read lock, e.g. to copy one section,
    // or to write `config.toml` from the live value while no one can change it.
    template <typename F>
    decltype(auto) read(F&& f) const {
        std::shared_lock lock(mutex_);
        return std::forward<F>(f)(std::as_const(config_));
    }

    // Runs `f(Config&)` under the write lock.
    template <typename F>
    decltype(auto) update(F&& f) {
        std::unique_lock lock(mutex_);
        return std::forward<F>(f)(config_);
    }

    void replace(Config next) {
        std::unique_lock lock(mutex_);
        config_ = std::move(next);
    }

private:
    mutable RwLock mutex_;
    Config config_;
};

inline std::shared_ptr<SharedConfig> make_shared_config(Config initial) {
    return std::make_shared<SharedConfig>(std::move(initial));
}

}  // namespace config
