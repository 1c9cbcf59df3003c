// Every text tool on any input: no crash, no sanitizer finding, and valid
// UTF-8 in gives valid UTF-8 out. The first two bytes choose the settings.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/case_mapping.hpp"
#include "tools/date_time_expansion.hpp"
#include "tools/text_tools.hpp"
#include "tools/unicode_text.hpp"
#include "tools/utf8.hpp"

namespace {

bool round_trips(const std::string& s) {
    return text::unicodetext_to_string(text::string_to_unicodetext(s)) == s || s.find('\0') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    text::TextToolsConfig settings;
    settings.word_break_width = data[0] % 12;
    settings.delete_crlf_trim_leading = (data[1] & 1) != 0;
    settings.quote_char = (data[1] & 2) ? "｜" : (data[1] & 4) ? "" : ">";
    settings.convert_date_on_send = true;
    const std::string raw(reinterpret_cast<const char*>(data + 2), size - 2);

    // The same bytes as valid UTF-8: what the tools get from the clipboard.
    std::string valid;
    for (std::size_t pos = 0; pos < raw.size();) text::append_utf8(valid, text::decode_utf8(raw, pos));
    if (!round_trips(valid)) std::abort();

    for (uint8_t tool = 0; tool < 8; ++tool) {
        text::apply_text_tool(static_cast<text::TextTool>(tool), raw, settings);
        const std::string out = text::apply_text_tool(static_cast<text::TextTool>(tool), valid, settings);
        if (!round_trips(out)) std::abort();
    }
    const auto clock = [](std::string_view picture, bool time) { return std::string(time ? "%t" : "%d") + std::string(picture); };
    text::expand_date_time_text(valid, settings, clock);
    text::first_line_title(raw);
    text::unicodetext_to_string({data, size});
    return 0;
}
