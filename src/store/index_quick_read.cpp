#include "store/index_quick_read.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "store/hash_text.hpp"
#include "utf/utf8.hpp"

namespace store {
namespace {

// Reads the text front to back; every step either takes exactly what the
// writer writes there or fails, and one failure ends the quick read.
class QuickReader {
public:
    explicit QuickReader(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ == text_.size(); }
    std::size_t position() const { return pos_; }

    bool next_is(std::string_view s) const { return text_.substr(pos_).starts_with(s); }

    bool take(std::string_view s) {
        if (!next_is(s)) return false;
        pos_ += s.size();
        return true;
    }

    // A string in any form the writer chooses, then the end of the line.
    bool string_line(std::string& out) {
        bool ok = false;
        if (take("\"\"\"")) ok = multi_line(out, '"');
        else if (take("'''")) ok = multi_line(out, '\'');
        else if (take("\"")) ok = single_line(out, '"');
        else if (take("'")) ok = single_line(out, '\'');
        return ok && (!high_ || utf::is_valid_utf8(out)) && take("\n");
    }

    // A float as the writer writes it: plain decimals, the exponent form, or
    // the words for infinity and not-a-number (a hand-edited time the
    // program writes back); read by the same conversion as the TOML
    // reader's.
    bool float_line(double& out) {
        const std::size_t begin = pos_;
        const bool negative = take("-");
        if (take("inf") || take("nan")) {
            const double magnitude = text_[pos_ - 1] == 'f' ? std::numeric_limits<double>::infinity()
                                                            : std::numeric_limits<double>::quiet_NaN();
            out = negative ? -magnitude : magnitude;
            return take("\n");
        }
        if (!digits(true)) return false;
        bool fraction = false;
        if (take(".")) {
            if (!digits(false)) return false;
            fraction = true;
        }
        if (take("e") || take("E")) {
            if (!take("+")) take("-");
            if (!digits(false)) return false;
            fraction = true;
        }
        if (!fraction) return false;  // an integer: left to the general reader
        const char* first = text_.data() + begin;
        const char* last = text_.data() + pos_;
        const auto [end, error] = std::from_chars(first, last, out);
        return error == std::errc{} && end == last && take("\n");
    }

    // A decimal integer without sign or leading zeros, at most `max`.
    bool unsigned_line(uint64_t& out, uint64_t max) {
        const std::size_t begin = pos_;
        if (!digits(true)) return false;
        out = 0;
        for (std::size_t i = begin; i < pos_; ++i) {
            const auto digit = static_cast<uint64_t>(text_[i] - '0');
            if (out > (max - digit) / 10) return false;
            out = out * 10 + digit;
        }
        return take("\n");
    }

private:
    // What the TOML reader takes as it stands in a string: no control
    // character but the tab, no line break.
    static bool plain(char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 0x20 || u == '\t') && u != 0x7F;
    }

    bool digits(bool no_leading_zero) {
        const std::size_t begin = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
        if (pos_ == begin) return false;
        return !(no_leading_zero && text_[begin] == '0' && pos_ - begin > 1);
    }

    // Plain bytes up to the next byte that needs a look, into `out`.
    void run(std::string& out, char quote) {
        const std::size_t begin = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == quote || (c == '\\' && quote == '"') || !plain(c)) break;
            if (static_cast<unsigned char>(c) >= 0x80) high_ = true;
            ++pos_;
        }
        out.append(text_.data() + begin, pos_ - begin);
    }

    bool single_line(std::string& out, char quote) {
        high_ = false;
        out.clear();
        for (;;) {
            run(out, quote);
            if (take(std::string_view(&quote, 1))) return true;
            if (quote == '\'' || !next_is("\\") || !escape(out)) return false;
        }
    }

    // Ends at the first run of three to five quotes, whose quotes beyond
    // three are the text's last (the writer closes a text that ends in
    // quotes this way); a shorter run is text. A longer run, a line-ending
    // backslash or a carriage return (the writer never leaves them) are left
    // to the general reader.
    bool multi_line(std::string& out, char quote) {
        high_ = false;
        out.clear();
        take("\n");  // a line break right after the opening quotes is not text
        for (;;) {
            run(out, quote);
            if (at_end()) return false;
            const char c = text_[pos_];
            if (c == '\n') {
                out += '\n';
                ++pos_;
            } else if (c == quote) {
                std::size_t quotes = 0;
                while (pos_ + quotes < text_.size() && text_[pos_ + quotes] == quote) ++quotes;
                if (quotes > 5) return false;
                pos_ += quotes;
                if (quotes >= 3) {
                    out.append(quotes - 3, quote);
                    return true;
                }
                out.append(quotes, quote);
            } else if (c != '\\' || quote == '\'' || !escape(out)) {
                return false;
            }
        }
    }

    // The escapes of a basic string, read as the TOML reader reads them.
    bool escape(std::string& out) {
        ++pos_;
        if (at_end()) return false;
        const char c = text_[pos_++];
        switch (c) {
            case 'b': out += '\b'; return true;
            case 't': out += '\t'; return true;
            case 'n': out += '\n'; return true;
            case 'f': out += '\f'; return true;
            case 'r': out += '\r'; return true;
            case 'e': out += '\x1B'; return true;
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            default: break;
        }
        const int count = c == 'x' ? 2 : c == 'u' ? 4 : c == 'U' ? 8 : 0;
        if (count == 0) return false;
        char32_t code_point = 0;
        for (int i = 0; i < count; ++i) {
            if (at_end()) return false;
            const char h = text_[pos_++];
            int value = 0;
            if (h >= '0' && h <= '9') value = h - '0';
            else if (h >= 'a' && h <= 'f') value = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F') value = h - 'A' + 10;
            else return false;
            code_point = code_point * 16 + static_cast<char32_t>(value);
        }
        if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return false;
        utf::append_utf8(out, code_point);
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    bool high_ = false;  // the string read holds bytes beyond ASCII
};

bool read_format(QuickReader& r, FormatMeta& format, std::string& scratch) {
    uint64_t id = 0;
    if (!r.take("\n[[entries.formats]]\nformat_name = ") || !r.string_line(format.format_name)) return false;
    if (!r.take("format_id = ") || !r.unsigned_line(id, std::numeric_limits<uint32_t>::max())) return false;
    format.format_id = static_cast<uint32_t>(id);
    if (!r.take("blob = ") || !r.string_line(format.blob)) return false;
    if (!r.take("size = ") || !r.unsigned_line(format.size, std::numeric_limits<uint64_t>::max())) return false;
    if (r.take("thumb = ")) {
        if (!r.string_line(scratch)) return false;
        format.thumb = scratch;
    }
    return true;
}

bool read_entry(QuickReader& r, EntryMeta& entry, std::string& scratch) {
    if (!r.take("\n[[entries]]\nid = ") || !r.string_line(scratch)) return false;
    const auto id = EntryId::parse(scratch);
    if (!id) return false;
    entry.id = *id;
    if (r.take("title = ")) {
        if (!r.string_line(scratch)) return false;
        entry.title = scratch;
    }
    if (!r.take("modified = ") || !r.float_line(entry.modified)) return false;
    if (!r.take("hash = ") || !r.string_line(scratch)) return false;
    const auto hash = parse_entry_hash(scratch);
    if (!hash) return false;
    entry.hash = *hash;
    if (r.take("preview = ")) {
        if (!r.string_line(scratch)) return false;
        entry.preview = scratch;
    }
    if (r.take("formats = []\n")) return true;
    if (!r.next_is("\n[[entries.formats]]\n")) return false;
    while (r.next_is("\n[[entries.formats]]\n")) {
        if (!read_format(r, entry.formats.emplace_back(), scratch)) return false;
    }
    return true;
}

}  // namespace

bool read_written_history_text(std::string_view text, const std::function<EntryMeta&()>& next_entry,
                               std::vector<std::size_t>* entry_starts) {
    QuickReader r(text);
    if (entry_starts) entry_starts->clear();
    if (!r.take("schema_version = 1\n")) return false;
    if (r.take("entries = []\n")) return r.at_end();
    std::string scratch;
    while (!r.at_end()) {
        if (entry_starts) entry_starts->push_back(r.position());
        if (!read_entry(r, next_entry(), scratch)) return false;
    }
    return true;
}

std::optional<std::vector<EntryMeta>> read_written_history_text(std::string_view text,
                                                                std::vector<std::size_t>* entry_starts) {
    std::vector<EntryMeta> entries;
    if (!read_written_history_text(text, [&entries]() -> EntryMeta& { return entries.emplace_back(); }, entry_starts))
        return std::nullopt;
    return entries;
}

}  // namespace store
