#include <algorithm>
#include <array>
#include <cstdint>

#include "tools/line_pieces.hpp"
#include "tools/text_tools.hpp"
#include "tools/utf8.hpp"

namespace text {
namespace {

// Characters that may not begin a line (closing brackets, punctuation, small
// kana, prolonged sound mark), sorted for the search.
constexpr auto kLineStartForbidden = [] {
    std::array<char32_t, 56> chars{
        U'、', U'。', U'，', U'．', U'・', U'？', U'！', U'゛', U'゜', U'ヽ', U'ヾ', U'ゝ', U'ゞ', U'々',
        U'ー', U'）', U'〕', U'］', U'｝', U'〉', U'》', U'」', U'』', U'】', U',',  U'.',  U'?',  U'!',
        U'%',  U':',  U';',  U')',  U']',  U'}',  U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ',
        U'ょ', U'ゎ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ',
    };
    std::sort(chars.begin(), chars.end());
    return chars;
}();

// Characters that may not end a line (opening brackets, currency signs).
constexpr auto kLineEndForbidden = [] {
    std::array<char32_t, 15> chars{
        U'（', U'〔', U'［', U'｛', U'〈', U'《', U'「', U'『', U'【', U'\\', U'$', U'(', U'[', U'{', U'￥',
    };
    std::sort(chars.begin(), chars.end());
    return chars;
}();

template <std::size_t N>
bool is_one_of(const std::array<char32_t, N>& sorted, char32_t c) {
    return std::binary_search(sorted.begin(), sorted.end(), c);
}

// Half-width columns: ASCII and the half-width katakana block take one,
// everything else two.
uint64_t column_width(char32_t c) { return (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 1 : 2; }

// Builds the output lines of one piece. The line's trailing run of
// line-end-forbidden characters is held back from `out` until something else
// follows it, so that a break carries it to the next line without moving
// what is written already; this keeps long runs of brackets linear.
class LineWrapper {
public:
    LineWrapper(std::string& out, uint64_t width) : out_(out), width_(width) {}

    void add(char32_t c) {
        const uint64_t w = column_width(c);
        // The first character of a line always fits; line-start-forbidden
        // characters hang beyond the width.
        if (col_ != 0 && col_ + w > width_ && !is_one_of(kLineStartForbidden, c)) break_line();
        ++count_;
        col_ += w;
        if (is_one_of(kLineEndForbidden, c)) {
            append_utf8(run_, c);
            ++run_count_;
            run_width_ += w;
        } else {
            flush_run();
            append_utf8(out_, c);
        }
    }

    void end_piece() {
        flush_run();
        col_ = 0;
        count_ = 0;
    }

private:
    // The trailing run moves down to the next line, except that a line keeps
    // at least its first character.
    void break_line() {
        if (run_count_ == count_ && run_count_ > 0) {
            std::size_t next = run_begin_;
            const char32_t first = decode_utf8(run_, next);
            out_.append(run_, run_begin_, next - run_begin_);
            run_begin_ = next;
            --run_count_;
            run_width_ -= column_width(first);
            if (run_begin_ > run_.size() / 2) {
                run_.erase(0, run_begin_);
                run_begin_ = 0;
            }
        }
        out_ += '\n';
        count_ = run_count_;
        col_ = run_width_;
    }

    void flush_run() {
        out_.append(run_, run_begin_);
        run_.clear();
        run_begin_ = 0;
        run_count_ = 0;
        run_width_ = 0;
    }

    std::string& out_;
    const uint64_t width_;
    uint64_t col_ = 0;
    uint64_t count_ = 0;
    std::string run_;
    std::size_t run_begin_ = 0;
    uint64_t run_count_ = 0;
    uint64_t run_width_ = 0;
};

}  // namespace

std::string word_break(std::string_view text, uint32_t width) {
    if (width == 0) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    LineWrapper wrapper(out, width);
    for_each_line_piece(text, [&](std::string_view piece) {
        const auto content_end = piece.find_last_not_of("\r\n");
        const std::string_view content = piece.substr(0, content_end == std::string_view::npos ? 0 : content_end + 1);
        for (std::size_t pos = 0; pos < content.size();) wrapper.add(decode_utf8(content, pos));
        wrapper.end_piece();
        out += piece.substr(content.size());
    });
    return out;
}

}  // namespace text
