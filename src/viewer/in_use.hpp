#pragma once

#include <stdexcept>
#include <utility>

namespace viewer {

// A value of the user-interface thread that one step at a time may use.
// Control calls deliver notifications synchronously, so a handler that kept
// the value in use across such a call would meet itself in the notification;
// that is a fault in the program and is reported as one, never waited for.
template <typename T>
class InUse {
public:
    InUse() = default;
    explicit InUse(T value) : value_(std::move(value)) {}
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

    class Lease {
    public:
        Lease(Lease&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (owner_) owner_->busy_ = false;
        }
        T& operator*() const { return owner_->value_; }
        T* operator->() const { return &owner_->value_; }

    private:
        friend class InUse;
        explicit Lease(InUse& owner) : owner_(&owner) { owner.busy_ = true; }
        InUse* owner_;
    };

    Lease use() {
        if (busy_) throw std::logic_error("viewer state used again while in use");
        return Lease(*this);
    }

    bool in_use() const { return busy_; }

private:
    T value_{};
    bool busy_ = false;
};

}  // namespace viewer
