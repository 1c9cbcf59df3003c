#pragma once

#include <exception>
#include <source_location>

#include "runtime/panic_log.hpp"

namespace app {

// Runs the body and catches every fault that leaves it: the fault is reported
// on standard error and in panic.log, and the result is false. Every thread
// body and every window procedure runs through it; `where` places faults that
// carry no place of their own.
template <typename Body>
bool run_guarded(Body&& body, std::source_location where = std::source_location::current()) noexcept {
    try {
        body();
        return true;
    } catch (...) {
        report_panic(std::current_exception(), where);
        return false;
    }
}

}  // namespace app
