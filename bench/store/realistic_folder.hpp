#pragma once

// A data folder holding a realistic history (realistic_history.hpp): the
// blob files, history.toml and config.toml. For the Windows benchmark
// programs.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "images/webp_storage.hpp"
#include "store/index_files.hpp"
#include "store/realistic_history.hpp"
#include "win/atomic_write.hpp"

namespace bench {

// An 800 × 600 picture, a screenshot of a window, as WebP with thumbnail.
inline PictureFiles make_picture_files() {
    constexpr int32_t w = 800, h = 600;
    const size_t stride = w * 3;
    std::vector<uint8_t> dib(40 + stride * h, 0);
    const auto put_u32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put_u32(0, 40);
    put_u32(4, w);
    put_u32(8, h);
    dib[12] = 1;
    dib[14] = 24;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool ink = (y % 20) < 11 && (x % 400) < 330 && ((x * 5 + y * 3) % 9) < 3;
            uint8_t* p = &dib[40 + stride * y + x * 3];
            p[0] = p[1] = p[2] = ink ? 40 : (y > h - 40 ? 190 : 240);
        }
    PictureFiles files;
    files.picture_size = dib.size();
    files.picture = dib::dib_to_webp(dib).value_or(std::vector<uint8_t>{});
    if (auto thumb = dib::dib_to_thumb_webp(dib); thumb && *thumb) files.thumb = **thumb;
    return files;
}

inline bool write_plain_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

struct RealisticFolderFacts {
    uint64_t text_entries = 0, text_bytes = 0, pictures = 0, file_lists = 0;
};

// Realistic entries, long texts only (make_long_text_entry), or long texts
// and short Japanese ones (make_long_or_japanese_entry).
enum class FolderEntries { Realistic, LongTexts, LongAndJapaneseTexts };

inline MadeEntry make_folder_entry(FolderEntries kind, size_t n, const Vocabulary& words, const PictureFiles& pictures,
                                   double newest_time) {
    switch (kind) {
    case FolderEntries::LongTexts:
        return make_long_text_entry(n, words, newest_time);
    case FolderEntries::LongAndJapaneseTexts:
        return make_long_or_japanese_entry(n, words, newest_time);
    case FolderEntries::Realistic:
        break;
    }
    return make_realistic_entry(n, words, pictures, newest_time);
}

// Fills `folder` with `count` entries (newest first), keeping at most
// `count` entries (history.max) with the given extra config.toml text.
inline std::vector<store::EntryMeta> write_realistic_folder(const std::filesystem::path& folder, size_t count,
                                                            const std::string& config_text,
                                                            RealisticFolderFacts* facts = nullptr,
                                                            FolderEntries kind = FolderEntries::Realistic) {
    static const Vocabulary words;
    static const PictureFiles pictures = make_picture_files();
    std::filesystem::create_directories(folder / "blobs");
    std::vector<store::EntryMeta> entries;
    entries.reserve(count);
    for (size_t n = 0; n < count; ++n) {
        auto made = make_folder_entry(kind, n, words, pictures, 1.7e9);
        for (const auto& [name, bytes] : made.files) {
            if (!write_plain_file(folder / "blobs" / name, bytes)) {
                std::fprintf(stderr, "cannot write blobs\\%s\n", name.c_str());
                std::exit(1);
            }
        }
        if (facts) {
            const auto entry_kind = kind == FolderEntries::Realistic ? realistic_kind(n) : EntryKind::Text;
            if (entry_kind == EntryKind::Text) {
                ++facts->text_entries;
                facts->text_bytes += made.meta.formats[0].size;
            } else if (entry_kind == EntryKind::Picture) {
                ++facts->pictures;
            } else {
                ++facts->file_lists;
            }
        }
        entries.push_back(std::move(made.meta));
    }
    if (!store::save_history_index(folder, entries)) {
        std::fprintf(stderr, "cannot write history.toml\n");
        std::exit(1);
    }
    const std::string config = config_text + "[history]\nmax = " + std::to_string(count) + "\n";
    (void)win::write_file_atomic(folder / "config.toml", config);
    return entries;
}

// A data folder with a realistic history and a copy of TAVIN.exe, for the
// benchmarks that start the program on it again and again: written once,
// and `reset` before each start puts its index and settings back (the
// program's captures and its save at the end change them).
struct HistoryFolder {
    std::filesystem::path exe;
    std::vector<store::EntryMeta> entries;
    std::string config;

    void reset() const {
        if (!store::save_history_index(exe.parent_path(), entries) ||
            !win::write_file_atomic(exe.parent_path() / "config.toml", config)) {
            std::fprintf(stderr, "cannot put back history.toml and config.toml in %s\n", exe.parent_path().string().c_str());
            std::exit(1);
        }
    }
};

// `count` entries in `folder`, with a copy of `tavin` and the settings given.
inline HistoryFolder make_history_folder(const std::filesystem::path& folder, const std::filesystem::path& tavin,
                                         size_t count, std::string config,
                                         FolderEntries kind = FolderEntries::Realistic) {
    HistoryFolder made;
    std::filesystem::create_directories(folder);
    made.exe = folder / "TAVIN.exe";
    std::filesystem::copy_file(tavin, made.exe, std::filesystem::copy_options::overwrite_existing);
    made.entries = write_realistic_folder(folder, count, "", nullptr, kind);
    made.config = std::move(config);
    made.reset();
    return made;
}

}  // namespace bench
