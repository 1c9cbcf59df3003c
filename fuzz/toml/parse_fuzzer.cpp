// The reader on arbitrary bytes: it must not crash, hang or read out of
// bounds, an error's range must lie within the text, and a document it reads
// must write out and read back to an equal document.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "toml/parse.hpp"
#include "toml/typed_read.hpp"
#include "toml/write.hpp"

namespace {

struct Anything {
    bool flag = false;
    std::uint64_t number = 0;
    std::string text;
};

// Runs the typed readers over a value so their paths see fuzzed input too.
void read_all(const toml::Value& v) {
    static const toml::RecordShape<Anything> shape{
        "struct Anything",
        {
            toml::field("flag", &Anything::flag, toml::read_bool),
            toml::field("number", &Anything::number, toml::read_u64, toml::Presence::Required),
            toml::field("text", &Anything::text, toml::read_string, toml::Presence::Positional),
        }};
    (void)toml::read_record(v, shape, Anything{});
    (void)toml::describe(v);
    (void)toml::read_i32_pair(v);
    static constexpr std::string_view names[] = {"a", "b", "c"};
    (void)toml::read_variant(v, names);
    if (const toml::Array* a = v.as_array()) {
        for (const toml::Value& item : *a) read_all(item);
    } else if (const toml::Table* t = v.as_table()) {
        for (const toml::Entry& e : *t) read_all(e.value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto doc = toml::parse(text);
    if (!doc) {
        const auto& span = doc.error().span;
        if (doc.error().message.empty() || (span && (span->begin > span->end || span->end > size))) std::abort();
        return 0;
    }
    read_all(toml::Value(*doc));
    const auto written = toml::write(*doc);
    if (!written) return 0;  // an integer beyond 128 bits has no digits to write
    const auto again = toml::parse(*written);
    if (!again || !(*again == *doc)) std::abort();
    return 0;
}
