// Every case of the public TOML conformance suite, when its folder is beside
// the source tree.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "json_tree.hpp"
#include "support/temp_dir.hpp"
#include "tagged_json.hpp"
#include "toml/parse.hpp"

namespace {

namespace fs = std::filesystem;
using toml_test::Json;

// The suite counts as present only when its valid subfolder exists; the error code turns an
// unreadable path into nullopt instead of an exception.
std::optional<fs::path> suite_folder() {
    const fs::path candidate = test::source_dir() / ".." / "shared" / "toml-test";
    std::error_code ec;
    if (fs::is_directory(candidate / "valid", ec)) return candidate;
    return std::nullopt;
}

std::vector<fs::path> cases_in(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".toml") out.push_back(entry.path());
    }
    // Sorted so that cases run, and fail, in the same order on every file system.
    std::sort(out.begin(), out.end());
    return out;
}

// Turns an expected value's text into a parsed value, so that integers, dates and times are
// compared by value and not by spelling; nullopt when the text does not parse.
std::optional<toml::Value> scalar(const std::string& literal) {
    auto doc = toml::parse("v = " + literal);
    if (!doc) return std::nullopt;
    return *doc->find("v");
}

std::optional<double> float_of(std::string_view s) {
    // from_chars refuses a leading plus, so it is stripped first: "+inf" becomes "inf", which
    // parses to infinity.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double d = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // Trailing characters make the text unreadable: "1.5x" gives nullopt, and the leaves then
    // differ.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return d;
}

// A leaf is exactly the two string members type and value; an object with those keys holding
// anything else is treated as a table.
bool is_leaf(const Json::Object& o) {
    return o.size() == 2 && o.contains("type") && o.contains("value") &&
           std::holds_alternative<std::string>(o.at("type").data) && std::holds_alternative<std::string>(o.at("value").data);
}

// Both arguments must be leaves, as the unchecked at and get calls show; the expected type decides
// how values are compared.
bool same_leaf(const Json::Object& got, const Json::Object& expected) {
    const auto& type = std::get<std::string>(expected.at("type").data);
    if (std::get<std::string>(got.at("type").data) != type) return false;
    const auto& a = std::get<std::string>(got.at("value").data);
    const auto& b = std::get<std::string>(expected.at("value").data);
    if (type == "float") {
        const auto x = float_of(a);
        const auto y = float_of(b);
        // NaN never equals itself, so two NaNs are taken as equal; 0.0 and -0.0 compare equal
        // here.
        return x && y && ((std::isnan(*x) && std::isnan(*y)) || *x == *y);
    }
    if (type == "integer" || type.starts_with("date") || type.starts_with("time")) {
        const auto x = scalar(a);
        const auto y = scalar(b);
        return x && y && *x == *y;
    }
    // Strings and booleans must match as exact text.
    return a == b;
}

// Why `got` differs from `expected`, or nothing.
std::optional<std::string> difference(const Json& got, const Json& expected, const std::string& where) {
    // After this check both sides hold the same alternative, so the get calls below cannot fail.
    if (got.data.index() != expected.data.index()) return "different kinds at " + where;
    if (const auto* e = std::get_if<Json::Object>(&expected.data)) {
        const auto& g = std::get<Json::Object>(got.data);
        // A leaf against a table is a difference; two leaves are compared by type and value.
        if (is_leaf(*e) || is_leaf(g)) {
            if (is_leaf(*e) && is_leaf(g) && same_leaf(g, *e)) return std::nullopt;
            return "different values at " + where;
        }
        // Equal sizes plus every expected key being found means that both key sets are the same.
        if (g.size() != e->size()) return "different keys at " + where;
        for (const auto& [key, value] : *e) {
            const auto it = g.find(key);
            if (it == g.end()) return "missing key " + where + "." + key;
            // The first difference wins, with its path built up as, for example, ".t.s" or "[2]".
            if (auto d = difference(it->second, value, where + "." + key)) return d;
        }
        return std::nullopt;
    }
    if (const auto* e = std::get_if<Json::Array>(&expected.data)) {
        const auto& g = std::get<Json::Array>(got.data);
        if (g.size() != e->size()) return "different lengths at " + where;
        for (std::size_t i = 0; i < e->size(); ++i) {
            if (auto d = difference(g[i], (*e)[i], where + "[" + std::to_string(i) + "]")) return d;
        }
        return std::nullopt;
    }
    // Any other value is compared by its text: the string itself or the literal's text.
    const auto text = [](const Json& j) {
        const auto* s = std::get_if<std::string>(&j.data);
        return s != nullptr ? *s : std::get<Json::Literal>(j.data).text;
    };
    if (text(got) != text(expected)) return "different text at " + where;
    return std::nullopt;
}

TEST(TomlConformance, ValidCasesReadAsTheSuiteExpects) {
    const auto folder = suite_folder();
    if (!folder) GTEST_SKIP() << "the conformance cases are not beside the source tree";
    const auto cases = cases_in(*folder / "valid");
    // A count of 100 or fewer fails, so that a nearly empty suite folder does not pass quietly.
    EXPECT_GT(cases.size(), 100u);
    for (const fs::path& path : cases) {
        SCOPED_TRACE(path.string());
        const auto doc = toml::parse(test::read_file(path));
        ASSERT_TRUE(doc.has_value()) << doc.error().message;
        // Printed and read back, so that both sides are the same JSON type built by the same
        // reader.
        const auto got = toml_test::parse_json(toml_test::tagged_json(*doc));
        fs::path json_path = path;
        // replace_extension changes its object, hence the copy of path.
        const auto expected = toml_test::parse_json(test::read_file(json_path.replace_extension(".json")));
        ASSERT_TRUE(got.has_value());
        ASSERT_TRUE(expected.has_value());
        const auto d = difference(*got, *expected, "");
        // The message is built only on failure, showing the first difference and the whole tagged
        // output.
        EXPECT_FALSE(d.has_value()) << *d << "\n" << toml_test::tagged_json(*doc);
    }
}

TEST(TomlConformance, InvalidCasesAreRefusedWithAPosition) {
    const auto folder = suite_folder();
    if (!folder) GTEST_SKIP() << "the conformance cases are not beside the source tree";
    const auto cases = cases_in(*folder / "invalid");
    EXPECT_GT(cases.size(), 100u);
    for (const fs::path& path : cases) {
        SCOPED_TRACE(path.string());
        const std::string text = test::read_file(path);
        const auto doc = toml::parse(text);
        ASSERT_FALSE(doc.has_value());
        EXPECT_FALSE(doc.error().message.empty());
        ASSERT_TRUE(doc.error().span.has_value());
        // The error's start may equal the text's size, for an error found at the very end.
        EXPECT_LE(doc.error().span->begin, text.size());
    }
}

#ifdef TOML_DECODER
// The decoder program itself: JSON and exit 0, or the position and exit 1.
TEST(TomlConformance, DecoderProgramAnswersOnItsStandardStreams) {
    test::TempDir dir;
    // Feeds the input through a file and the shell's redirections, then returns the program's exit
    // code taken from the status that system gives.
    const auto run = [&](std::string_view input, std::string& out, std::string& err) {
        test::write_file(dir / "in.toml", input);
        const std::string command = std::string(TOML_DECODER) + " < '" + (dir / "in.toml").string() + "' > '" +
                                    (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        out = test::read_file(dir / "out");
        err = test::read_file(dir / "err");
        return WEXITSTATUS(status);
    };
    std::string out, err;
    EXPECT_EQ(run("a = 1\n[t]\ns = \"x\"\n", out, err), 0);
    // Leaves come out as tagged type and value pairs, with tables nested inside their parent.
    EXPECT_EQ(out, "{\"a\": {\"type\": \"integer\", \"value\": \"1\"}, \"t\": {\"s\": {\"type\": \"string\", \"value\": \"x\"}}}\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(run("a = 1\n\xE3\x81\x82 = 2\n", out, err), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "2:1: expected a key, found a non-ASCII character\n");
}
#endif

}  // namespace
