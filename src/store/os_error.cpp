#include "store/os_error.hpp"

#include <cstdio>

#include "win/error_text.hpp"

namespace store {

std::string OsError::text() const { return win::os_error_text(code); }

OsError last_os_error() { return {win::last_error()}; }

void write_error_line(std::string_view line) {
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace store
