/*
 * Gives tests a uniquely named scratch folder that is deleted with everything in it on
 * destruction, along with whole-file read and write helpers and a lookup of the source folder for
 * fixtures.
 */
#include "temp_dir.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace test {

TempDir::TempDir() {
    // Shared by all instances and threads, so folders made within the same clock tick still get
    // different names.
    static std::atomic<unsigned> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // create_directory gives false when the name is taken, so the next counter value is tried;
    // after 100 failures construction throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("tavin-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // Errors land in codes and are never thrown, since this runs in a destructor.
    std::error_code ec;
    // Files made read-only by a test would block the removal on Windows.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so both a file that could not be opened and a failed write throw.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path source_dir() {
    if (const char* dir = std::getenv("TAVIN_SOURCE_DIR")) return dir;
    return std::filesystem::current_path();
}

}  // namespace test
