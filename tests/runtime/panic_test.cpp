/*
 * Checks how a caught fault becomes a panic.log line: describe_panic takes the message and source
 * place from the exception, falling back to a given place, and panic_log_line stamps the result
 * with Unix seconds. It also checks the conversion from 100 ns file-time ticks to Unix seconds.
 */
#include "runtime/panic.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Panic, DescribesEachKindOfFault) {
    // fallback and raised sit on different lines, so a case that takes the wrong place shows up as
    // a line mismatch.
    const auto fallback = std::source_location::current();
    const auto raised = std::source_location::current();
    struct Case {
        const char* name;
        std::exception_ptr fault;
        std::source_location where;
        std::string message;
    };
    // Only a Panic carries its own place; std::exception, std::string and C-string throws give
    // their text, and anything else or a null pointer gives "(no message)".
    const Case cases[] = {
        {"panic keeps its own place", std::make_exception_ptr(app::Panic("壊れた", raised)), raised, "壊れた"},
        {"standard exception", std::make_exception_ptr(std::runtime_error("bad")), fallback, "bad"},
        {"thrown string", std::make_exception_ptr(std::string("text")), fallback, "text"},
        {"thrown literal", std::make_exception_ptr("literal"), fallback, "literal"},
        {"no text", std::make_exception_ptr(42), fallback, "(no message)"},
        {"nothing", nullptr, fallback, "(no message)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = app::describe_panic(c.fault, fallback);
        EXPECT_EQ(info.file, c.where.file_name());
        EXPECT_EQ(info.line, c.where.line());
        EXPECT_EQ(info.column, c.where.column());
        EXPECT_EQ(info.message, c.message);
    }
}

TEST(Panic, PanicFunctionRecordsItsCaller) {
    std::source_location here;
    bool thrown = false;
    try {
        // Both statements are on one line, so the line recorded by the panic call equals here's
        // line.
        here = std::source_location::current(); app::panic("x");
    } catch (const app::Panic& p) {
        thrown = true;
        EXPECT_EQ(p.where().line(), here.line());
        EXPECT_STREQ(p.what(), "x");
    }
    EXPECT_TRUE(thrown);
}

TEST(Panic, UnixSecondsFromFileTime) {
    struct Case {
        uint64_t file_time;
        uint64_t seconds;
    };
    // Ticks at or before the Unix epoch give 0, and whole seconds are truncated at 10,000,000
    // ticks each, so one tick short of the first second still gives 0.
    const Case cases[] = {
        {0, 0},
        {116444735999999999ull, 0},
        {116444736000000000ull, 0},
        {116444736009999999ull, 0},
        {116444736010000000ull, 1},
        {133485408000000000ull, 1704067200},  // 2024-01-01
    };
    for (const auto& c : cases) EXPECT_EQ(app::unix_seconds_from_file_time(c.file_time), c.seconds) << c.file_time;
}

// panic.log names the place in the source tree, not on the machine that
// built the program.
TEST(Panic, ThePlaceIsThePathInTheSourceTree) {
    const auto info = app::describe_panic(std::make_exception_ptr(std::runtime_error("x")),
                                          std::source_location::current());
    // The expected place is the relative path with forward slashes, not an absolute build path.
    EXPECT_EQ(info.file, "tests/runtime/panic_test.cpp");
}

TEST(Panic, LogLineForm) {
    const app::PanicInfo info{"src/x.cpp", 12, 5, "boom"};
    EXPECT_EQ(app::panic_log_line(1704067200, info), "[1704067200] panic at src/x.cpp:12:5: boom\n");
    const app::PanicInfo lines{"src/x.cpp", 3, 1, "first\nsecond"};
    // A line break inside the message becomes a space.
    EXPECT_EQ(app::panic_log_line(7, lines), "[7] panic at src/x.cpp:3:1: first second\n") << "one line per panic";
}

}  // namespace
