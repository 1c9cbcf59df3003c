#include "store/data_files.hpp"

#include "store/io_error.hpp"
#include "utf/wide.hpp"
#include "win/file_access.hpp"

namespace store {

std::expected<std::optional<std::string>, StoreError> read_file_if_exists(const std::filesystem::path& path) {
    auto text = win::file_access::read_text_file_if_exists(path);
    if (!text) {
        StoreError error = StoreError::io(text.error().text());
        error.file = utf::narrow(path.filename().wstring());
        return std::unexpected(std::move(error));
    }
    return std::move(*text);
}

std::expected<std::optional<uint64_t>, StoreError> data_file_exists(const std::filesystem::path& data_dir,
                                                                     std::string_view name) {
    const auto facts = win::file_access::inspect(data_dir / utf::widen(name));
    if (!facts) return std::unexpected(io_error(facts.error()));
    if (!*facts || (*facts)->kind != win::file_access::Kind::File) return std::nullopt;
    return (*facts)->size;
}

}  // namespace store
