/*
 * Builds the text of a history index with the given number of entries from a fixed-seed generator,
 * so every call with the same count gives the same text. Each entry becomes a TOML table with an
 * id, an optional title, a time, a hash, a preview and one to three format rows, and toml::write
 * turns the whole document into text.
 */
#include "history_text.hpp"

#include <random>

#include <fmt/format.h>

#include "toml/write.hpp"

namespace toml_bench {

std::string generated_history(std::size_t entries) {
    // The fixed seed and the order of the random() calls (two for the id, one for the hash, one
    // per format row's size) decide every value, so reordering them changes all later entries.
    std::mt19937_64 random(20240501);
    const char* previews[] = {
        "git commit -m \"Fix the build\"",
        "\xE4\xBC\x9A\xE8\xAD\xB0\xE3\x81\xAE\xE8\xB3\x87\xE6\x96\x99\xE3\x82\x92\xE9\x80\x81\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82\n"
        "\xE3\x82\x88\xE3\x82\x8D\xE3\x81\x97\xE3\x81\x8F\xE3\x81\x8A\xE9\xA1\x98\xE3\x81\x84\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82",
        "C:\\Users\\someone\\Documents\\report-2024.docx",
        "https://example.com/search?q=toml+reader&lang=ja",
        "int main() {\n    return 0;\n}\n",
    };
    const char* formats[] = {"CF_UNICODETEXT", "CF_DIB", "CF_HDROP", "HTML Format", "Rich Text Format"};
    toml::Array rows;
    rows.reserve(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint64_t a = random();
        const std::uint64_t b = random();
        // The id is laid out as a version-4 UUID: the third group begins with 4 and the fourth
        // group has its top two bits set to 10.
        const std::string id = fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", a >> 32, (a >> 16) & 0xFFFF, a & 0xFFF,
                                           0x8000 | ((b >> 48) & 0x3FFF), b & 0xFFFFFFFFFFFFULL);
        toml::Table entry;
        entry.insert("id", id);
        if (i % 7 == 0) entry.insert("title", fmt::format("\xE3\x83\xA1\xE3\x83\xA2 {}", i));
        entry.insert("modified", 1.7e9 + static_cast<double>(i) * 37.123456789);
        entry.insert("hash", fmt::format("{:016x}", random()));
        entry.insert("preview", previews[i % std::size(previews)]);
        toml::Array format_rows;
        // Each entry has one to three rows, cycling with i, and each row's kind is shifted by f.
        // Entry 0 gets only CF_UNICODETEXT (id 13). Entry 1 gets CF_DIB (id 8, a .webp blob and a
        // thumb) and CF_HDROP (id 49002).
        const std::size_t count = 1 + i % 3;
        for (std::size_t f = 0; f < count; ++f) {
            const std::size_t kind = (i + f) % std::size(formats);
            toml::Table row;
            row.insert("format_name", formats[kind]);
            row.insert("format_id", static_cast<std::uint32_t>(kind == 0 ? 13 : kind == 1 ? 8 : 49000 + kind));
            row.insert("blob", fmt::format("{}-{}.{}", id, f, kind == 1 ? "webp" : "bin"));
            row.insert("size", static_cast<std::uint64_t>(random() % 5'000'000));
            if (kind == 1) row.insert("thumb", fmt::format("{}-{}.thumb.webp", id, f));
            format_rows.push_back(std::move(row));
        }
        entry.insert("formats", std::move(format_rows));
        rows.push_back(std::move(entry));
    }
    toml::Table document;
    document.insert("schema_version", 1);
    document.insert("entries", std::move(rows));
    return *toml::write(document);
}

}  // namespace toml_bench
