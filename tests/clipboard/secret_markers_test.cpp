/*
 * Checks holds_secret_marker on clipboards written with text plus marker formats registered by
 * name. By these cases, the exclude marker and the viewer-ignore marker count whatever their data.
 * The history flag counts only as a four-byte value of 0; a shorter or nonzero value does not. Any
 * one marker present is enough.
 */
#include "clipboard/secret_markers.hpp"

#include <gtest/gtest.h>

#include "clipboard_fixture.hpp"

namespace {

using test::Bytes;

TEST(SecretMarkers, DetectsTheMarksOfCopiesThatMustNotBeRecorded) {
    test::OwnerWindow owner;
    const UINT exclude = ::RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
    const UINT history = ::RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
    const UINT viewer_ignore = ::RegisterClipboardFormatW(L"Clipboard Viewer Ignore");
    const auto text = std::pair<UINT, Bytes>{CF_UNICODETEXT, test::utf16_bytes(L"p@ssw0rd")};

    struct Case {
        const char* name;
        std::vector<std::pair<UINT, Bytes>> formats;
        bool secret;
    };
    const Case cases[] = {
        {"plain text", {text}, false},
        {"exclude marker with data", {text, {exclude, {1, 0, 0, 0}}}, true},
        {"exclude marker, empty", {text, {exclude, {}}}, true},
        {"history flag 0", {text, {history, {0, 0, 0, 0}}}, true},
        {"history flag 1", {text, {history, {1, 0, 0, 0}}}, false},
        {"history flag too short", {text, {history, {0, 0}}}, false},
        {"history flag 0, exclude too", {text, {history, {0, 0, 0, 0}}, {exclude, {}}}, true},
        {"viewer ignore marker, empty", {text, {viewer_ignore, {}}}, true},
        {"viewer ignore marker with data", {{viewer_ignore, {1}}, text}, true},
        {"viewer ignore marker beside history flag 1", {text, {history, {1, 0, 0, 0}}, {viewer_ignore, {}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the whole clipboard before opening it, so no marker carries over from
        // the previous case.
        test::raw_write(owner.get(), c.formats);
        auto guard = clipboard::open_clipboard(owner.get());
        ASSERT_TRUE(guard);
        EXPECT_EQ(clipboard::holds_secret_marker(*guard), c.secret);
    }
}

}  // namespace
