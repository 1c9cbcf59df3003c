#pragma once

#include <optional>
#include <string>

#include <fmt/format.h>

#include "win/system_error.hpp"

namespace clipboard {

// A failed clipboard opening or write.
struct ClipboardWriteError {
    enum class Kind {
        CannotUse,              // opening the clipboard or emptying it failed
        NothingWritten,         // no format could be made into a block; the clipboard is untouched
        NothingWrittenEmptied,  // emptied, but no format was accepted
    };
    Kind kind;
    std::optional<win::SystemError> system;  // CannotUse: the error the system reported
};

std::string clipboard_write_error_text(const ClipboardWriteError& error);

}  // namespace clipboard

template <>
struct fmt::formatter<clipboard::ClipboardWriteError> : fmt::formatter<std::string> {
    auto format(const clipboard::ClipboardWriteError& error, fmt::format_context& ctx) const {
        return fmt::formatter<std::string>::format(clipboard::clipboard_write_error_text(error), ctx);
    }
};
