/*
 * A small recursive-descent JSON reader for expected results, working from one cursor over a
 * borrowed string_view. document reads one value and then demands that only whitespace is left.
 * value dispatches on the first character: strings, arrays and objects are built structurally. Any
 * other run of characters up to a delimiter or whitespace is kept unchecked as a Literal, so
 * numbers, true and null keep their text. Every failure returns nullopt for the whole document.
 */
#include "json_tree.hpp"

#include <cstdint>

#include "toml/utf8.hpp"

namespace toml_test {

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<Json> document() {
        auto v = value(0);
        skip_space();
        // Text after the value, such as a second value, rejects the whole document.
        if (!v || pos_ != text_.size()) return std::nullopt;
        return v;
    }

private:
    void skip_space() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t')) ++pos_;
    }

    bool eat(char c) {
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Reads exactly four hex digits of either case and advances past them. Fewer than four
    // characters left, or a non-hex digit, gives nullopt.
    std::optional<std::uint32_t> hex4() {
        if (pos_ + 4 > text_.size()) return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            v *= 16;
            if (c >= '0' && c <= '9') v += static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v += static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v += static_cast<std::uint32_t>(c - 'A' + 10);
            else return std::nullopt;
        }
        return v;
    }

    std::optional<std::string> string() {
        if (!eat('"')) return std::nullopt;
        std::string out;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            // An unescaped quote ends the string; other raw bytes, including control characters,
            // are copied as they are.
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) return std::nullopt;
            const char e = text_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    auto cp = hex4();
                    if (!cp) return std::nullopt;
                    if (*cp >= 0xD800 && *cp < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        const auto low = hex4();
                        if (!low) return std::nullopt;
                        *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                    }
                    toml::utf8::append(out, *cp);
                    break;
                }
                default: return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::optional<Json> value(int depth) {
        // Caps recursion at 201 levels of arrays and objects, so deeply nested input fails instead
        // of exhausting the stack.
        if (depth > 200) return std::nullopt;
        skip_space();
        if (pos_ >= text_.size()) return std::nullopt;
        const char c = text_[pos_];
        if (c == '"') {
            auto s = string();
            if (!s) return std::nullopt;
            return Json{std::move(*s)};
        }
        if (c == '[') {
            ++pos_;
            Json::Array items;
            if (eat(']')) return Json{std::move(items)};
            do {
                auto item = value(depth + 1);
                if (!item) return std::nullopt;
                items.push_back(std::move(*item));
            } while (eat(','));
            if (!eat(']')) return std::nullopt;
            return Json{std::move(items)};
        }
        if (c == '{') {
            ++pos_;
            Json::Object members;
            if (eat('}')) return Json{std::move(members)};
            do {
                auto key = string();
                if (!key || !eat(':')) return std::nullopt;
                auto item = value(depth + 1);
                if (!item) return std::nullopt;
                // std::map::emplace does not replace an existing key, so for a repeated key the
                // first value is kept.
                members.emplace(std::move(*key), std::move(*item));
            } while (eat(','));
            if (!eat('}')) return std::nullopt;
            return Json{std::move(members)};
        }
        // A bare token runs up to a comma, a closing bracket or brace, or whitespace. An empty
        // run, for example a stray ':', is a failure.
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ']' && text_[pos_] != '}' &&
               text_[pos_] != ' ' && text_[pos_] != '\n' && text_[pos_] != '\r' && text_[pos_] != '\t') {
            ++pos_;
        }
        if (pos_ == start) return std::nullopt;
        return Json{Json::Literal{std::string(text_.substr(start, pos_ - start))}};
    }

    // The text is only viewed, so it must outlive the Reader; parse_json uses a temporary Reader
    // within one call.
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<Json> parse_json(std::string_view text) {
    return Reader(text).document();
}

}  // namespace toml_test
