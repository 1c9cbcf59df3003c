/*
 * Connects the configuration to its file on disk. Reading goes through the file-access layer and
 * then the TOML reader. Writing renders the text first, then replaces the file through an atomic
 * write. Both paths map I/O failures to Io errors that carry the OS text. startup_failure_message
 * joins the path and the error text into the start-up message.
 */
#include "config/config_file.hpp"

#include <windows.h>

#include <fmt/format.h>

#include <vector>

#include "config/read_config.hpp"
#include "config/write_config.hpp"
#include "utf/wide.hpp"
#include "win/atomic_write.hpp"
#include "win/file_access.hpp"

namespace config {
namespace {

ConfigError io_error(std::string detail) { return ConfigError{ConfigError::Kind::Io, std::move(detail)}; }

}  // namespace

std::filesystem::path config_file_path(const std::filesystem::path& data_dir) { return data_dir / L"config.toml"; }

std::expected<Config, ConfigError> read_config_file(const std::filesystem::path& path) {
    auto text = win::file_access::read_text_file_if_exists(path);
    if (!text) return std::unexpected(io_error(text.error().text()));
    // The outer expected carries the I/O result and the inner optional says whether the file
    // existed; an empty optional gives the defaults.
    if (!*text) return default_config();
    return read_config_text(**text);
}

std::expected<void, ConfigError> write_config_file(const Config& config, const std::filesystem::path& path) {
    // A bare file name has an empty parent, so no folder is created for it.
    if (const auto parent = path.parent_path(); !parent.empty()) {
        if (auto made = win::file_access::create_folders(parent); !made)
            return std::unexpected(io_error(made.error().os_text()));
    }
    // Rendering comes before the write, so a Serialize failure leaves the existing file untouched.
    const auto text = render_config_text(config);
    if (!text) return std::unexpected(text.error());
    if (auto written = win::write_file_atomic(path, *text); !written)
        return std::unexpected(io_error(written.error().os_text()));
    return {};
}

std::string startup_failure_message(const std::filesystem::path& path, const ConfigError& error) {
    return fmt::format(
        "設定ファイルを読み込めないため、起動をやめます。履歴は変えていません。\n\n{}\n{}\n\n"
        "設定ファイルを直すか、名前を変えてから（既定の設定で起動します）、もう一度起動してください。",
        utf::narrow(path.native()), config_error_to_string(error));
}

}  // namespace config
