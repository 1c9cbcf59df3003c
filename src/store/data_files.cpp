#include "store/data_files.hpp"

#include <limits>

#include "store/file_access.hpp"
#include "store/os_error.hpp"
#include "store/unicode_text.hpp"
#include "win/wide.hpp"

namespace store {

std::expected<std::optional<std::string>, StoreError> read_file_if_exists(const std::filesystem::path& path) {
    auto bytes = file_access::read_up_to(path, std::numeric_limits<uint64_t>::max());
    if (!bytes) {
        if (file_access::is_not_found(bytes.error().code)) return std::nullopt;
        return std::unexpected(io_error(bytes.error()));
    }
    std::string text(bytes->begin(), bytes->end());
    if (!text::is_valid_utf8(text)) return std::unexpected(StoreError::io("stream did not contain valid UTF-8"));
    return text;
}

std::expected<std::optional<uint64_t>, StoreError> data_file_exists(const std::filesystem::path& data_dir,
                                                                     std::string_view name) {
    const auto facts = file_access::inspect(data_dir / win::widen(name));
    if (!facts) return std::unexpected(io_error(facts.error()));
    if (!*facts || (*facts)->kind != file_access::Kind::File) return std::nullopt;
    return (*facts)->size;
}

}  // namespace store
