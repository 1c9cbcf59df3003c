#pragma once

// A history as a heavy user's looks, for the benchmarks that time capture,
// search and start-up as the history grows: most entries are texts (half of
// them short, a third of 100 to 2,000 characters, 12% of 2,000 to 10,000, 3%
// of 10,000 to 50,000 and a few of more than 100 KB), the rest pictures (a
// WebP file and its thumbnail) and file lists. The words come from a large
// vocabulary of made-up English and Japanese words drawn with a skewed
// frequency, so that most queries do not match most texts. Every run makes
// the same history.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "store/blob_names.hpp"
#include "store/entry_id.hpp"
#include "store/entry_rules.hpp"
#include "store/records.hpp"

namespace bench {

// The n-th entry's id, the same in every run.
inline store::EntryId history_entry_id(size_t n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08zx-0000-4000-8000-%012zx", n, n);
    return *store::EntryId::parse(text);
}

class Vocabulary {
public:
    explicit Vocabulary(uint32_t seed = 7) {
        static const char16_t* const latin[] = {u"ka", u"to", u"ri", u"mon", u"sel", u"pra", u"gu", u"ve",
                                                 u"lin", u"dor", u"ex", u"qua", u"zi", u"har", u"bel", u"on",
                                                 u"tre", u"su", u"wy", u"nim", u"op", u"fa", u"cle", u"jo"};
        static const char16_t* const kana[] = {u"か", u"い", u"ぎ", u"しょ", u"りょう", u"ほう", u"こく",
                                                u"テ", u"スト", u"デー", u"タ", u"予", u"定", u"資", u"料",
                                                u"会", u"議", u"値", u"段", u"報", u"告", u"書", u"案", u"件"};
        std::mt19937 rng(seed);
        for (int i = 0; i < 20000; ++i) {
            const bool japanese = i % 3 == 0;
            const int parts = 1 + static_cast<int>(rng() % 3) + (japanese ? 0 : 1);
            std::u16string word;
            for (int p = 0; p < parts; ++p)
                word += japanese ? kana[rng() % std::size(kana)] : latin[rng() % std::size(latin)];
            if (!japanese && rng() % 7 == 0) word[0] = static_cast<char16_t>(word[0] - 32);  // a capital
            words_.push_back(std::move(word));
        }
    }

    // A word drawn with a Zipf-like skew: a few words are common, most rare.
    const std::u16string& draw(std::mt19937& rng) const {
        const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
        const auto at = static_cast<size_t>(std::pow(static_cast<double>(words_.size()), u)) - 1;
        return words_[std::min(at, words_.size() - 1)];
    }

    // A text of about `chars` UTF-16 units of Japanese words alone, which no
    // Latin letter finds.
    std::u16string japanese_text(std::mt19937& rng, size_t chars) const {
        std::u16string out;
        while (out.size() < chars) {
            const auto& word = draw(rng);
            if (word[0] < u'\u3000') continue;
            out += word;
            out += rng() % 14 == 0 ? u"\r\n" : u"\u3000";
        }
        out.resize(chars);
        return out;
    }

    // The word of the given rank (0 is the most common).
    const std::u16string& word(size_t rank) const { return words_[rank % words_.size()]; }

    // A text of about `chars` UTF-16 units, with spaces and line breaks.
    std::u16string text(std::mt19937& rng, size_t chars) const {
        std::u16string out;
        out.reserve(chars + 16);
        while (out.size() < chars) {
            out += draw(rng);
            out += rng() % 14 == 0 ? u"\r\n" : u" ";
        }
        out.resize(chars);
        return out;
    }

private:
    std::vector<std::u16string> words_;
};

// CF_UNICODETEXT data: the units little-endian with the closing NUL.
inline std::vector<uint8_t> unicode_text_bytes(const std::u16string& text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() * 2 + 2);
    for (const char16_t u : text) {
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    out.insert(out.end(), {0, 0});
    return out;
}

// The length of a text entry, drawn by the mix above.
inline size_t realistic_text_length(std::mt19937& rng) {
    const auto between = [&](double low, double high) {  // log-uniform
        const double u = std::uniform_real_distribution<double>(std::log(low), std::log(high))(rng);
        return static_cast<size_t>(std::exp(u));
    };
    const uint32_t pick = rng() % 1000;
    if (pick < 520) return between(5, 100);
    if (pick < 850) return between(100, 2000);
    if (pick < 970) return between(2000, 10000);
    if (pick < 997) return between(10000, 50000);
    return between(60000, 150000);  // 120 to 300 KB in the file
}

// What makes one realistic entry: its record and the files it names.
struct MadeEntry {
    store::EntryMeta meta;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;  // blob name, bytes
};

enum class EntryKind { Text, Picture, FileList };

inline EntryKind realistic_kind(size_t n) {
    const size_t r = (n * 2654435761u) % 100;
    return r < 85 ? EntryKind::Text : r < 95 ? EntryKind::Picture : EntryKind::FileList;
}

// `picture` and `thumb` are a WebP file and its thumbnail that every picture
// entry shares; `picture_size` the bitmap's byte count.
struct PictureFiles {
    std::vector<uint8_t> picture, thumb;
    uint64_t picture_size = 0;
};

// An entry of this text, saved as the program saves it.
inline void make_text_entry(MadeEntry& made, const std::u16string& text) {
    auto& meta = made.meta;
    const auto bytes = unicode_text_bytes(text);
    const std::vector<store::StoredFormat> formats{{"CF_UNICODETEXT", bytes, 13}};
    meta.hash = store::entry_hash(formats);
    meta.preview = store::entry_preview(formats);
    const auto name = store::blob_file_name(meta.id, 0, store::BlobEnding::Bin);
    meta.formats.push_back({"CF_UNICODETEXT", 13, name, bytes.size(), std::nullopt});
    made.files.emplace_back(name, bytes);
}

inline MadeEntry make_realistic_entry(size_t n, const Vocabulary& words, const PictureFiles& pictures,
                                      double newest_time) {
    std::mt19937 rng(static_cast<uint32_t>(n * 7919 + 1));
    MadeEntry made;
    auto& meta = made.meta;
    meta.id = history_entry_id(n);
    meta.modified = newest_time - static_cast<double>(n) * 37.0;
    switch (realistic_kind(n)) {
    case EntryKind::Text:
        make_text_entry(made, words.text(rng, realistic_text_length(rng)));
        break;
    case EntryKind::Picture: {
        meta.hash = n * 0x9E3779B97F4A7C15ULL;
        const auto name = store::blob_file_name(meta.id, 0, store::BlobEnding::Webp);
        const auto thumb = store::blob_file_name(meta.id, 0, store::BlobEnding::Thumb);
        meta.formats.push_back({"CF_DIB", 8, name, pictures.picture_size, thumb});
        made.files.emplace_back(name, pictures.picture);
        made.files.emplace_back(thumb, pictures.thumb);
        break;
    }
    case EntryKind::FileList: {
        // DROPFILES (20 bytes, wide names) and two paths.
        std::u16string paths = u"C:\\Users\\user\\Documents\\報告書 " + std::u16string(1, u'0' + n % 10) +
                               u".docx" + u'\0' + u"C:\\Users\\user\\Pictures\\photo.jpg" + u'\0' + u'\0';
        std::vector<uint8_t> bytes(20, 0);
        bytes[0] = 20;
        bytes[16] = 1;
        for (const char16_t u : paths) {
            bytes.push_back(static_cast<uint8_t>(u));
            bytes.push_back(static_cast<uint8_t>(u >> 8));
        }
        const std::vector<store::StoredFormat> formats{{"CF_HDROP", bytes, 15}};
        meta.hash = store::entry_hash(formats);
        const auto name = store::blob_file_name(meta.id, 0, store::BlobEnding::Bin);
        meta.formats.push_back({"CF_HDROP", 15, name, bytes.size(), std::nullopt});
        made.files.emplace_back(name, std::move(bytes));
        break;
    }
    }
    return made;
}

// A word that no entry's preview holds and the vocabulary lacks: the long
// texts below hold it past their 200th character.
inline constexpr char16_t kPastThePreviews = u'\u309E';  // ゞ

// An entry whose text is 250 to 4,000 characters long, none of them held
// whole by its preview; one in ten holds kPastThePreviews somewhere after
// its 200th character.
inline MadeEntry make_long_text_entry(size_t n, const Vocabulary& words, double newest_time) {
    std::mt19937 rng(static_cast<uint32_t>(n * 7919 + 3));
    MadeEntry made;
    auto& meta = made.meta;
    meta.id = history_entry_id(n);
    meta.modified = newest_time - static_cast<double>(n) * 37.0;
    const auto length = static_cast<size_t>(
        std::exp(std::uniform_real_distribution<double>(std::log(250.0), std::log(4000.0))(rng)));
    std::u16string text = words.text(rng, length);
    if (n % 10 == 3) text[200 + rng() % (text.size() - 200)] = kPastThePreviews;
    make_text_entry(made, text);
    return made;
}

// For a first key that the previews hold, "e" say, without favouring them:
// nine entries in ten are long texts as make_long_text_entry makes them,
// whose previews hold only their beginning (and, by the words' mix, the
// key); the tenth is a short text of Japanese words alone, held whole by its
// preview, that no Latin key finds, so that the key changes the rows shown.
inline MadeEntry make_long_or_japanese_entry(size_t n, const Vocabulary& words, double newest_time) {
    if (n % 10 != 7) return make_long_text_entry(n, words, newest_time);
    std::mt19937 rng(static_cast<uint32_t>(n * 7919 + 5));
    MadeEntry made;
    made.meta.id = history_entry_id(n);
    made.meta.modified = newest_time - static_cast<double>(n) * 37.0;
    make_text_entry(made, words.japanese_text(rng, 20 + rng() % 130));
    return made;
}

}  // namespace bench
