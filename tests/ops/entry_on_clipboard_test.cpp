/*
 * Checks the send requests end to end. SendEntry puts every stored format of an entry back on the
 * clipboard, SendEntryAsText puts only its Unicode text, and ApplyTextTool puts only the converted
 * text. Each test adds entries with add_history or add_pinned, runs one request, reads the
 * clipboard back through the SendTest helpers and calls expect_quiet. Whether the write is
 * recorded in window->own_sequence decides whether a later capture() skips it or stores it as a
 * new entry. Date and time marks are expanded only for pinned items, and only while
 * convert_date_on_send is on.
 */
#include "ops/entry_on_clipboard.hpp"

#include <gtest/gtest.h>

#include "images/byte_order.hpp"
#include "ops_fixture.hpp"
#include "utf/wide.hpp"
#include "runtime/wake.hpp"
#include "store/live_store_helpers.hpp"
#include "store/store_open.hpp"

namespace {

using namespace ops;
using ops_test::dib_format;
using ops_test::named_format;
using ops_test::unicode_text;

struct SendTest : ops_test::OpsFixture {
    // Reads the raw bytes of one format from the source window; an absent format gives an empty
    // optional, which the tests check with EXPECT_FALSE.
    std::optional<test::Bytes> clipboard(UINT format) { return test::raw_read(source.get(), format); }
    std::optional<test::Bytes> clipboard(const std::string& name) {
        // RegisterClipboardFormatW returns the same id for the same name, so this finds the format
        // registered by named_format.
        return clipboard(::RegisterClipboardFormatW(utf::widen(name).c_str()));
    }
    std::wstring clipboard_text() { return test::raw_text(source.get()); }
    // A send only touches the clipboard, so a run must leave no failure notice and must count no
    // wake.
    void expect_quiet() {
        EXPECT_EQ(failures(), std::vector<std::string>{});
        EXPECT_EQ(take_wakes(), 0) << "sending changes nothing in the store";
    }
};

TEST_F(SendTest, EveryFormatGoesBackAndTheWriteIsTheProgramsOwn) {
    // The entry holds three formats, and copy_text replaces the clipboard first, so the checks
    // below can only pass if the send wrote every format.
    const auto entry = add_history({unicode_text(L"テキストと画像"), named_format("TAVIN Ops Custom", "custom\0bytes"),
                                    dib_format(3, 2)});
    copy_text(L"something else");

    run(SendEntry{EntrySource::History, entry.id});
    expect_quiet();
    EXPECT_EQ(clipboard_text(), L"テキストと画像");
    const auto custom = clipboard("TAVIN Ops Custom");
    ASSERT_TRUE(custom);
    // Only the leading bytes before the embedded null are compared.
    EXPECT_EQ(std::string(custom->begin(), custom->begin() + 6), "custom");
    const auto bitmap = clipboard(CF_DIB);
    ASSERT_TRUE(bitmap);
    // A DIB starts with a 40-byte header whose little-endian width is at offset 4 and height at
    // offset 8.
    ASSERT_GE(bitmap->size(), 40u);
    EXPECT_EQ(dib::read_u32_le(*bitmap, 4), 3u);
    EXPECT_EQ(dib::read_u32_le(*bitmap, 8), 2u);
    EXPECT_EQ(window->own_sequence.load(), ::GetClipboardSequenceNumber()) << "delete_on_send is on by default";

    capture();
    // The clipboard sequence number matches own_sequence, so capture adds nothing.
    EXPECT_EQ(live_test::ids(history()), std::vector{entry.id}) << "the own write is not captured again";
}

TEST_F(SendTest, WithDeleteOnSendOffTheSentContentIsCapturedAsANewCopy) {
    change_settings([](config::Config& c) { c.history.delete_on_send = false; });
    const auto entry = add_history({unicode_text(L"again")});
    run(SendEntry{EntrySource::History, entry.id});
    expect_quiet();
    // With delete_on_send off the write is not recorded as the program's own, so capture treats it
    // as new content.
    EXPECT_EQ(window->own_sequence.load(), 0u);
    capture();
    const auto entries = history();
    ASSERT_EQ(entries.size(), 1u) << "the older copy gave way to the new one (overlap_check)";
    EXPECT_NE(entries[0].id, entry.id);
}

TEST_F(SendTest, TextOnlyKeepsEveryUnicodeTextAndAnImageOnlyEntrySendsNothing) {
    const auto mixed = add_history({unicode_text(L"first"), named_format("TAVIN Ops Html", "<b>x</b>")});
    run(SendEntryAsText{EntrySource::History, mixed.id});
    expect_quiet();
    EXPECT_EQ(clipboard_text(), L"first");
    EXPECT_FALSE(clipboard("TAVIN Ops Html"));

    const auto picture = add_history({dib_format(2, 2)});
    copy_text(L"kept");
    // The sequence number is taken before the run, so any clipboard write at all would show up as
    // a change.
    const DWORD before = ::GetClipboardSequenceNumber();
    run(SendEntryAsText{EntrySource::History, picture.id});
    expect_quiet();
    EXPECT_EQ(::GetClipboardSequenceNumber(), before);
    EXPECT_EQ(clipboard_text(), L"kept");
}

TEST_F(SendTest, APinnedItemHasItsDateAndTimeExpandedOnTheWayOut) {
    change_settings([](config::Config& c) {
        c.tools.text.convert_date_on_send = true;
        c.tools.text.date_format = "'DAY'";  // quoted pictures give fixed texts
        c.tools.text.time_format = "'NOW'";
    });
    const std::vector<store::StoredFormat> formats = {unicode_text(L"%d at %t (100%%d)"),
                                                      named_format("TAVIN Ops Html", "%d")};
    const auto pinned = add_pinned(formats);
    const auto history_entry = add_history(formats);

    run(SendEntry{EntrySource::Pinned, pinned.id});
    expect_quiet();
    // %d and %t become the quoted pictures; in "100%%d" one percent sign stays and the date
    // follows it, giving "100%DAY".
    EXPECT_EQ(clipboard_text(), L"DAY at NOW (100%DAY)");
    EXPECT_FALSE(clipboard("TAVIN Ops Html")) << "the other formats still hold the marks";
    EXPECT_EQ(load(pinned.id, true), formats) << "the item itself keeps its marks";

    run(SendEntry{EntrySource::History, history_entry.id});
    EXPECT_EQ(clipboard_text(), L"%d at %t (100%%d)") << "history entries never expand";
    EXPECT_TRUE(clipboard("TAVIN Ops Html"));

    change_settings([](config::Config& c) { c.tools.text.convert_date_on_send = false; });
    // With the setting off, even a pinned item goes out with its marks as stored.
    run(SendEntryAsText{EntrySource::Pinned, pinned.id});
    EXPECT_EQ(clipboard_text(), L"%d at %t (100%%d)");
}

TEST_F(SendTest, FailuresAreReportedUnderTheSendTitle) {
    const auto entry = add_history({unicode_text(L"held")});
    {
        // While peer is in scope the send fails; the reason in brackets varies, so only the start
        // of the message is checked.
        test::PeerHolding peer(3000);
        run(SendEntry{EntrySource::History, entry.id});
    }
    auto reported = failures();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("クリップボードへ送れませんでした: クリップボードを使えません（")) << reported[0];

    // The pinned list is searched for an id that exists only in history.
    run(SendEntryAsText{EntrySource::Pinned, entry.id});
    EXPECT_EQ(failures(), std::vector<std::string>{"クリップボードへ送れませんでした: 項目が見つかりません"})
        << "a history id is no pinned item";

    // Removing the blob of the first format makes the send fail, and the failure names that
    // format.
    std::filesystem::remove(dir / "blobs" / entry.formats.at(0).blob);
    run(SendEntry{EntrySource::History, entry.id});
    EXPECT_EQ(failures(), std::vector<std::string>{
                              "クリップボードへ送れませんでした: 項目のデータ（CF_UNICODETEXT）が見つからないか、壊れています"});
}

TEST_F(SendTest, AClosingStoreEndsRequestsSilently) {
    const auto entry = add_history({unicode_text(L"late")});
    // With the store closed, both requests end with no notice and no wake.
    ASSERT_TRUE(store::close(*store));
    run(SendEntry{EntrySource::History, entry.id});
    run(ApplyTextTool{EntrySource::History, text::TextTool::Uppercase, entry.id});
    EXPECT_TRUE(take_all_notices().empty());
    EXPECT_EQ(take_wakes(), 0);
}

TEST_F(SendTest, ATextToolPutsOnlyTheConvertedTextWhichIsCapturedAsANewEntry) {
    // Only the opening mark is changed; the expected text shows "</TAG>" as the closing mark.
    change_settings([](config::Config& c) { c.tools.text.put_text_open = "«"; });
    const auto entry = add_history({named_format("TAVIN Ops Html", "<i>"), unicode_text(L"line one\r\nline two")});
    run(ApplyTextTool{EntrySource::History, text::TextTool::PutText, entry.id});
    expect_quiet();
    // The Html format is dropped, and the text is wrapped between the two marks with its line
    // break kept.
    EXPECT_EQ(clipboard_text(), L"«line one\r\nline two</TAG>");
    EXPECT_FALSE(clipboard("TAVIN Ops Html"));
    EXPECT_EQ(window->own_sequence.load(), 0u) << "whatever delete_on_send says";

    capture();
    const auto entries = history();
    ASSERT_EQ(entries.size(), 2u);
    // The converted text is captured as a new entry at the front, and the original entry still
    // sits behind it.
    EXPECT_EQ(entries[0].preview, "«line one\r\nline two</TAG>");
    EXPECT_EQ(load(entry.id, false).at(1), unicode_text(L"line one\r\nline two")) << "the entry itself is unchanged";
}

TEST_F(SendTest, ATextToolOnAnEntryWithoutTextDoesNothing) {
    // An entry holding only a bitmap gives the tool no text, so the clipboard keeps "kept".
    const auto picture = add_history({dib_format(1, 1)});
    copy_text(L"kept");
    run(ApplyTextTool{EntrySource::History, text::TextTool::Lowercase, picture.id});
    expect_quiet();
    EXPECT_EQ(clipboard_text(), L"kept");
}

}  // namespace
