/*
 * Runs real captures from start to finish. Each test sets clipboard formats as another program
 * would, calls capture() once or more, and then checks the in-memory history, history.toml, the
 * blobs folder, the wake sent to the viewer window and the queued notices. Settings reach a
 * capture either through open_store, which also empties the data folder, or through
 * settings->replace, which keeps the history. Cases looped without reopening the store share one
 * history, so later cases see earlier entries.
 */
#include "clipboard/capture.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include <algorithm>

#include "capture_fixture.hpp"
#include "clipboard/hdrop.hpp"
#include "clipboard/write_formats.hpp"
#include "images/dib_fixture.hpp"
#include "store/index_files.hpp"
#include "store/data_files.hpp"
#include "store/index_text.hpp"
#include "store/live_store_helpers.hpp"
#include "store/removal.hpp"
#include "store/store_open.hpp"

namespace {

using capture_test::CaptureFixture;
using capture_test::text_of;
using test::Bytes;

std::vector<std::string> names_of(const std::vector<store::FormatMeta>& formats) {
    std::vector<std::string> out;
    for (const auto& f : formats) out.push_back(f.format_name);
    return out;
}

// For example, entry id text, format 0 and ".bin" give "<id>_0.bin".
std::string blob_name(const store::EntryId& id, int n, const char* ending) {
    return id.text() + "_" + std::to_string(n) + ending;
}

// Bitmaps are 24-bit by default. The 16-bit variant is used for the format the converter refuses.
Bytes dib(int32_t width, int32_t height, uint16_t bits = 24) {
    return test::make_dib({.width = width, .height = height, .bits = bits},
                          [](uint32_t x, uint32_t y) { return test::busy_pixel(x, y, 0); });
}

struct CaptureTest : CaptureFixture {};

// The front of the history is the newest entry.
store::EntryId history_front_id(const store::StoreData& data) { return data.history.front().meta.id; }

TEST_F(CaptureTest, TextBecomesTheNewestEntryWithItsBlobAndIndexRow) {
    copy_text(L"こんにちは、世界");
    capture();

    const auto entries = history();
    ASSERT_EQ(entries.size(), 1u);
    const auto& e = entries[0];
    // CF_TEXT, CF_OEMTEXT and CF_LOCALE that the system offers besides are
    // left out by the default filters.
    EXPECT_EQ(names_of(e.formats), std::vector<std::string>{"CF_UNICODETEXT"});
    // Text is stored as a raw .bin blob numbered 0, because it is the only format admitted.
    EXPECT_EQ(e.formats[0].blob, blob_name(e.id, 0, ".bin"));
    EXPECT_EQ(e.formats[0].format_id, static_cast<uint32_t>(CF_UNICODETEXT));
    EXPECT_EQ(e.preview, "こんにちは、世界");
    EXPECT_FALSE(e.title);
    // modified is in seconds, and the check allows five seconds of difference from now.
    EXPECT_NEAR(e.modified, static_cast<double>(std::time(nullptr)), 5.0);
    EXPECT_TRUE(newest_in_memory().empty()) << "what is saved is not kept in memory too";

    // The index read back from disk must equal the in-memory history, and the raw text must have
    // the exact layout checked below.
    EXPECT_EQ(history_file(), entries);
    const auto file = test::read_file(dir / "history.toml");
    EXPECT_TRUE(file.starts_with("schema_version = 1\n\n[[entries]]\nid = \"" + e.id.text() + "\"\n")) << file;
    EXPECT_NE(file.find("preview = \"こんにちは、世界\"\n\n[[entries.formats]]\nformat_name = \"CF_UNICODETEXT\"\n"
                        "format_id = 13\nblob = \"" + e.formats[0].blob + "\"\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(blob_files(), std::vector<std::string>{e.formats[0].blob});
    const auto loaded = load(e.id);
    ASSERT_EQ(loaded.formats.size(), 1u);
    EXPECT_EQ(text_of(loaded.formats[0].data), L"こんにちは、世界");

    EXPECT_TRUE(viewer_woken());
    EXPECT_TRUE(take_notices().empty());
}

TEST_F(CaptureTest, BitmapsAreKeptAsWebpWithAThumbnailWhenLarge) {
    struct Case {
        const char* name;
        Bytes bitmap;
        const char* ending;
        bool thumb;
    };
    // The cases share one store, so after the loop the 16-bit copy is at index 0 and the 200 x 100
    // copy at index 2. Of the two WebP cases, only the larger bitmap gets a thumbnail.
    const Case cases[] = {
        {"200 x 100", dib(200, 100), ".webp", true},
        {"100 x 100", dib(100, 100), ".webp", false},
        {"16 bits, refused by the converter", dib(40, 30, 16), ".bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        copy({{CF_DIB, c.bitmap}});
        capture();
        const auto e = history().at(0);
        ASSERT_EQ(names_of(e.formats), std::vector<std::string>{"CF_DIB"});
        const auto& f = e.formats[0];
        EXPECT_EQ(f.blob, blob_name(e.id, 0, c.ending));
        EXPECT_EQ(f.size, c.bitmap.size()) << "the bitmap's size, not the file's";
        EXPECT_EQ(f.thumb.has_value(), c.thumb);
        if (f.thumb) {
            EXPECT_EQ(*f.thumb, blob_name(e.id, 0, ".thumb.webp"));
            EXPECT_TRUE(live_test::blob_exists(dir.path(), *f.thumb));
        }
        EXPECT_TRUE(live_test::blob_exists(dir.path(), f.blob));
    }
    const auto newest = history().at(0);
    EXPECT_EQ(load(newest.id).formats.at(0).data, dib(40, 30, 16)) << "a .bin bitmap comes back unchanged";
    const auto webp = load(history().at(2).id).formats.at(0).data;
    // 40 header bytes plus 4 bytes per pixel: 40 + 200 * 100 * 4 = 80040.
    EXPECT_EQ(webp.size(), 40u + 200 * 100 * 4) << "a WebP comes back as a 32-bit bitmap";
}

TEST_F(CaptureTest, FileListsKeepTheirBytes) {
    const std::vector<std::wstring> paths = {L"C:\\データ\\報告.txt", L"D:\\b.png"};
    copy({{CF_HDROP, capture_test::hdrop_bytes(paths)}});
    capture();
    const auto e = history().at(0);
    ASSERT_EQ(names_of(e.formats), std::vector<std::string>{"CF_HDROP"});
    // A file list gives no preview; only text does here.
    EXPECT_FALSE(e.preview);
    const auto loaded = load(e.id);
    // parse_hdrop returns the names as narrow UTF-8 strings.
    EXPECT_EQ(clipboard::parse_hdrop(loaded.formats.at(0).data),
              (std::vector<std::string>{"C:\\データ\\報告.txt", "D:\\b.png"}));
}

TEST_F(CaptureTest, SeveralFormatsAtOnceSavedOrKeptAsTheirFiltersSay) {
    const UINT custom = ::RegisterClipboardFormatW(L"TAVIN Capture Custom");
    auto c = capture_test::persisted_settings();
    // The extra row admits the custom format with save false, so it stays in memory while the
    // other three go to disk.
    c.format_filters.push_back({"TAVIN Capture Custom", config::FilterAction::Add, false, 0});
    open_store(c);

    const auto bitmap = dib(20, 10);
    const auto files = capture_test::hdrop_bytes({L"C:\\x.txt"});
    const Bytes custom_bytes = {1, 2, 3, 4, 5};
    copy({{CF_UNICODETEXT, test::utf16_bytes(L"四つの形式")}, {CF_DIB, bitmap}, {CF_HDROP, files}, {custom, custom_bytes}});
    capture();

    const auto e = history().at(0);
    auto saved = names_of(e.formats);
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, (std::vector<std::string>{"CF_DIB", "CF_HDROP", "CF_UNICODETEXT"}));
    EXPECT_EQ(e.preview, "四つの形式");
    const auto kept = newest_in_memory();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].format_name, "TAVIN Capture Custom");
    // Only the first five bytes are compared, so any extra bytes the clipboard hands back don't
    // fail the check.
    EXPECT_EQ(Bytes(kept[0].data.begin(), kept[0].data.begin() + 5), custom_bytes);

    // Blob files are numbered by the place among all four captured formats:
    // the number of the format kept in memory is missing.
    std::set<char> numbers;
    for (const auto& f : e.formats) {
        ASSERT_TRUE(f.blob.starts_with(e.id.text() + "_")) << f.blob;
        // Index 37 is the digit after the underscore, given the 36-character id text this check
        // assumes. Only single digits occur with four formats.
        numbers.insert(f.blob[37]);
    }
    EXPECT_EQ(numbers.size(), 3u);
    EXPECT_TRUE(std::ranges::all_of(numbers, [](char n) { return n >= '0' && n <= '3'; }));
    EXPECT_EQ(history_file(), history());

    const auto loaded = load(e.id);
    ASSERT_EQ(loaded.formats.size(), 4u);
    EXPECT_EQ(loaded.formats.back().format_name, "TAVIN Capture Custom") << "saved formats first, then memory";
}

// With the default set to Add, CF_LOCALE is admitted but, having no row, is not saved. It still
// counts as format 0, so the text's blob is numbered 1.
TEST_F(CaptureTest, BlobsAreNumberedByThePlaceAmongAllCapturedFormats) {
    auto c = capture_test::persisted_settings();
    c.format_filter_default = config::FilterAction::Add;
    open_store(c);
    copy({{CF_LOCALE, {0x11, 0x04, 0, 0}}, {CF_UNICODETEXT, test::utf16_bytes(L"順番")}});
    capture();
    const auto e = history().at(0);
    ASSERT_EQ(names_of(e.formats), std::vector<std::string>{"CF_UNICODETEXT"});
    EXPECT_EQ(e.formats[0].blob, blob_name(e.id, 1, ".bin")) << "CF_LOCALE, offered first, is format 0";
    EXPECT_EQ(newest_in_memory().at(0).format_name, "CF_LOCALE");
}

TEST_F(CaptureTest, WhatIsNotSavedStaysInMemoryOnly) {
    struct Case {
        const char* name;
        bool persisted;
        bool default_filters;  // else format_filter_default add and no rows
        size_t saved;
        bool preview;
    };
    // Without persistence the text stays in memory and no history.toml appears. With persistence
    // but no rows, the Add default saves nothing and no preview is made. Only the default filters
    // save the text. Either way, load returns the text.
    const Case cases[] = {
        {"history in memory only", false, true, 0, true},
        {"persisted, no filter rows", true, false, 0, false},
        {"persisted, default filters", true, true, 1, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        config::Config c;
        c.history.save_on_exit = k.persisted;
        c.history.save_on_change = k.persisted;
        if (!k.default_filters) {
            c.format_filter_default = config::FilterAction::Add;
            c.format_filters.clear();
        }
        open_store(c);
        copy_text(L"メモリだけ");
        capture();
        const auto e = history().at(0);
        EXPECT_EQ(e.formats.size(), k.saved);
        EXPECT_EQ(e.preview.has_value(), k.preview);
        EXPECT_EQ(e.preview.value_or(""), k.preview ? "メモリだけ" : "");
        const auto kept = newest_in_memory();
        const bool text_in_memory =
            std::ranges::any_of(kept, [](const auto& f) { return f.format_name == "CF_UNICODETEXT"; });
        EXPECT_EQ(text_in_memory, k.saved == 0);
        EXPECT_EQ(std::filesystem::exists(dir / "history.toml"), k.persisted);
        const auto loaded = load(e.id).formats;
        const auto text = std::ranges::find(loaded, std::string("CF_UNICODETEXT"), &store::StoredFormat::format_name);
        ASSERT_NE(text, loaded.end());
        EXPECT_EQ(text_of(text->data), L"メモリだけ");
    }
}

TEST_F(CaptureTest, AFormatOverItsLimitIsLeftOutAndTheRestTaken) {
    const UINT at_limit = ::RegisterClipboardFormatW(L"TAVIN Limit Equal");
    const UINT over_limit = ::RegisterClipboardFormatW(L"TAVIN Limit Over");
    auto c = capture_test::persisted_settings();
    c.format_filters.push_back({"TAVIN Limit Equal", config::FilterAction::Add, true, 64});
    c.format_filters.push_back({"TAVIN Limit Over", config::FilterAction::Add, true, 64});
    open_store(c);

    // Each limit is 64 bytes: the 64-byte format is taken, the 65-byte one is left out, and the
    // text is taken.
    copy({{at_limit, Bytes(64, 7)}, {over_limit, Bytes(65, 8)}, {CF_UNICODETEXT, test::utf16_bytes(L"t")}});
    capture();
    auto saved = names_of(history().at(0).formats);
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, (std::vector<std::string>{"CF_UNICODETEXT", "TAVIN Limit Equal"}));
    EXPECT_TRUE(viewer_woken());

    // When the only format is over its limit, nothing is admitted: no entry is added and no wake
    // is sent.
    copy({{over_limit, Bytes(65, 8)}});
    capture();
    EXPECT_EQ(history().size(), 1u) << "nothing admitted: no entry";
    EXPECT_FALSE(viewer_woken()) << "and no word";
}

TEST_F(CaptureTest, ACopyOverTheTotalLimitStoresNothingAndTellsOnce) {
    const UINT big = ::RegisterClipboardFormatW(L"TAVIN Big");
    auto c = capture_test::persisted_settings();
    c.format_filters.push_back({"TAVIN Big", config::FilterAction::Add, true, 0});
    c.capture_total_limit = 1024;
    open_store(c);

    // The format alone is 1024 bytes, so with the file list the total is over 1024. The whole copy
    // is refused and one notice is posted.
    copy({{big, Bytes(1024, 1)}, {CF_HDROP, capture_test::hdrop_bytes({L"C:\\a"})}});
    capture();
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(blob_files().empty());
    EXPECT_FALSE(viewer_woken()) << "the notice's own wake is all";
    const auto posted = take_notices();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, app::ActionKind::CaptureClipboard);
    EXPECT_TRUE(posted[0].detail.starts_with("コピーした内容の大きさの合計（1.0 KB、")) << posted[0].detail;
    EXPECT_NE(posted[0].detail.find("が上限（1.0 KB）を超えたため、取り込みませんでした。"), std::string::npos);

    // The clipboard still holds the same copy, so the next capture with no total limit stores it.
    c.capture_total_limit = 0;  // no limit
    settings->replace(c);
    capture();
    EXPECT_EQ(history().size(), 1u);
    EXPECT_TRUE(take_notices().empty());
}

// Under Wine every further GetClipboardData of a format within one opening
// of the clipboard leaves a block of the process heap behind: a capture asks
// for each format once, so a long run of copies leaves nothing there. The
// copies are owned by no window, as another program's are: Wine keeps a
// block of each copy that a window of this process owns.
TEST_F(CaptureTest, CopiesLeaveNothingBehindInTheProcessHeap) {
    // Counts busy blocks in the process heap, with the heap locked so the walk sees a steady list.
    const auto process_heap_blocks = [] {
        size_t blocks = 0;
        HANDLE heap = ::GetProcessHeap();
        ::HeapLock(heap);
        PROCESS_HEAP_ENTRY entry{};
        while (::HeapWalk(heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) ++blocks;
        }
        ::HeapUnlock(heap);
        return blocks;
    };
    const auto copies = [&](int from, int count) {
        for (int n = from; n < from + count; ++n) {
            // A null owner makes each copy owned by no window.
            test::raw_write(nullptr, {{CF_UNICODETEXT, test::utf16_bytes(L"コピー " + std::to_wstring(n))}});
            capture();
        }
    };
    // Ten warm-up copies come before the baseline, so one-time allocations aren't counted. The 60
    // copies that follow may leave fewer than 30 new blocks.
    copies(0, 10);
    const size_t before = process_heap_blocks();
    constexpr int kCopies = 60;
    copies(10, kCopies);
    ASSERT_EQ(history().front().preview, "コピー " + std::to_string(10 + kCopies - 1)) << "every copy was taken";
    EXPECT_LT(process_heap_blocks(), before + kCopies / 2);
}

TEST_F(CaptureTest, TheProgramsOwnWriteIsSkippedAndTheSameCopyByTheUserIsNot) {
    const std::vector<store::StoredFormat> formats = {{"CF_UNICODETEXT", test::utf16_bytes(L"自分で書いた"), 13}};
    // true marks the write as the program's own, and the capture skips it without a wake.
    ASSERT_TRUE(clipboard::write_formats(*window, formats, true));
    capture();
    EXPECT_TRUE(history().empty());
    EXPECT_FALSE(viewer_woken());

    copy_text(L"自分で書いた");
    capture();
    EXPECT_EQ(history().size(), 1u);

    // The same text written with false is captured like any copy; it replaces the equal newest
    // entry, so the count stays 1.
    ASSERT_TRUE(clipboard::write_formats(*window, formats, false));
    capture();
    EXPECT_EQ(history().size(), 1u) << "taken, and replaces the equal newest entry";
    EXPECT_TRUE(viewer_woken());
}

TEST_F(CaptureTest, OverlapCheckReplacesAnOlderEqualEntry) {
    struct Case {
        const char* name;
        config::OverlapCheck check;
        std::vector<std::wstring> copies;
        std::vector<std::string> previews;  // newest first
    };
    // Last removes an equal entry only when it is the newest; All removes the first equal entry
    // anywhere; None keeps duplicates.
    const Case cases[] = {
        {"last, same twice", config::OverlapCheck::Last, {L"A", L"A"}, {"A"}},
        {"last, not the newest", config::OverlapCheck::Last, {L"A", L"B", L"A"}, {"A", "B", "A"}},
        {"all, anywhere", config::OverlapCheck::All, {L"A", L"B", L"A"}, {"A", "B"}},
        {"none", config::OverlapCheck::None, {L"A", L"A"}, {"A", "A"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = capture_test::persisted_settings();
        c.history.overlap_check = k.check;
        open_store(c);
        for (const auto& text : k.copies) {
            copy_text(text);
            capture();
        }
        const auto entries = history();
        std::vector<std::string> previews;
        for (const auto& e : entries) previews.push_back(e.preview.value_or("?"));
        EXPECT_EQ(previews, k.previews);
        EXPECT_EQ(history_file(), entries);
        // Blob count equal to entry count shows that the replaced entry's blob was deleted with
        // it.
        EXPECT_EQ(blob_files().size(), entries.size()) << "the replaced entry's blob is gone";
    }
}

TEST_F(CaptureTest, HistoryFileWaitsForExitUnlessEntriesLeave) {
    config::Config c;  // save_on_exit on, save_on_change off
    // With max 1 the second capture cuts the first entry. That forces the index to be written even
    // though save_on_change is off, and the cut entry's blob is deleted.
    c.history.max = 1;
    open_store(c);
    copy_text(L"one");
    capture();
    EXPECT_FALSE(std::filesystem::exists(dir / "history.toml"));
    const auto first = history().at(0);

    copy_text(L"two");
    capture();
    const auto entries = history();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(history_file(), entries) << "trimming rewrote the index";
    EXPECT_FALSE(live_test::blob_exists(dir.path(), first.formats.at(0).blob));
}

// Captures keep history.toml's text by entry; whatever else changes the
// history in between, the file written is the text of the whole history.
TEST_F(CaptureTest, TheIndexFileIsAlwaysTheWholeHistorysText) {
    auto c = capture_test::persisted_settings();
    c.history.max = 3;
    c.history.overlap_check = config::OverlapCheck::All;
    open_store(c);
    const auto file_is_history = [&] {
        const auto text = store::read_file_if_exists(dir.path() / "history.toml");
        ASSERT_TRUE(text && *text);
        EXPECT_EQ(**text, *store::history_index_text(history()));
    };
    // Traced with max 3 and All: after "four", "one" is cut; the second "three" replaces the older
    // one, giving three, four, two; "five" gives five, three, four.
    for (const wchar_t* text : {L"one", L"two", L"three", L"four", L"three", L"five"}) {
        copy_text(text);
        capture();
        file_is_history();
    }
    {
        // Taken out by another writer, which writes the file its own way.
        auto op = store::begin_op_with_deletes(store);
        ASSERT_TRUE(op);
        std::vector<store::HistoryEntry> removed;
        std::vector<store::EntryMeta> snapshot;
        {
            auto data = *store->lock_data();
            // Removes the newest entry, "five", under the data lock, then snapshots the history
            // for the file.
            removed.push_back(*store::remove_history_entry(*data, history_front_id(*data)));
            snapshot = store::snapshot_history(*data);
        }
        ASSERT_TRUE(store::finish_entry_removal(*store, op->pending, std::move(removed), std::move(snapshot)));
    }
    copy_text(L"six");
    // After "six" the history is six, three, four; after "seven" it is seven, six, three, and
    // "four" is cut.
    capture();
    file_is_history();
    copy_text(L"seven");
    capture();
    file_is_history();
    EXPECT_EQ(history().size(), 3u);
    EXPECT_EQ(blob_files().size(), 3u) << "the files of every entry cut are gone";
}

// A start makes history.toml's pieces from the file it read, so the first
// capture after it writes the file without forming the whole history's
// text: a hand edit that the quick reading takes stays as it was, and the
// file is still the history. A file in another form has its pieces formed
// by the first capture.
TEST_F(CaptureTest, TheFirstCaptureAfterAStartWritesTheWholeHistory) {
    auto c = capture_test::persisted_settings();
    c.history.max = 3;
    open_store(c);
    for (const wchar_t* text : {L"one", L"two", L"three"}) {
        copy_text(text);
        capture();
    }
    const auto file = dir / "history.toml";
    // Rewrites only entry "two"'s preview with single quotes while the store is closed.
    restart([&] {
        auto text = test::read_file(file);
        const std::string_view written = "preview = \"two\"\n";
        const auto quoted = text.find(written);
        ASSERT_NE(quoted, std::string::npos) << text;
        text.replace(quoted, written.size(), "preview = 'two'\n");
        test::write_file(file, text);
    });
    copy_text(L"four");
    capture();
    // After "four", "one" is cut. The file written still holds the single-quoted line read at
    // start and still reads back as the history.
    EXPECT_EQ(history_file(), history());
    EXPECT_NE(test::read_file(file).find("preview = 'two'\n"), std::string::npos) << "kept as it was read";
    EXPECT_EQ(history().size(), 3u);

    // A leading comment line puts the file in a form that is read differently, so the first
    // capture re-forms its text and the comment is gone by the end.
    restart([&] { test::write_file(file, "# edited by hand\n" + test::read_file(file)); });
    for (const wchar_t* text : {L"five", L"six"}) {
        copy_text(text);
        capture();
        EXPECT_EQ(history_file(), history());
    }
    EXPECT_EQ(test::read_file(file), *store::history_index_text(history())) << "formed again from the history";
    EXPECT_EQ(blob_files().size(), 3u) << "the files of every entry cut are gone";
}

TEST_F(CaptureTest, CopiesMarkedSecretAreNotCapturedAtAll) {
    const UINT exclude = ::RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
    const UINT history_flag = ::RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
    const UINT viewer_ignore = ::RegisterClipboardFormatW(L"Clipboard Viewer Ignore");
    auto c = capture_test::persisted_settings();
    c.history.sound_on_add = true;
    // With the default set to Add, a marker format would be admitted too, so a refused case shows
    // that the marker itself stops the capture.
    c.format_filter_default = config::FilterAction::Add;  // the markers themselves would be admitted
    open_store(c);
    struct Case {
        const char* name;
        std::pair<UINT, Bytes> marker;
        bool captured;
    };
    // The viewer-ignore marker and the exclude marker are sent with empty data. The history flag
    // with four zero bytes blocks the capture, and with 1 it allows it.
    const Case cases[] = {
        {"excluded from monitors", {exclude, {}}, false},
        {"ignored by clipboard viewers", {viewer_ignore, {}}, false},
        {"kept out of clipboard history", {history_flag, {0, 0, 0, 0}}, false},
        {"allowed in clipboard history", {history_flag, {1, 0, 0, 0}}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const size_t before = history().size();
        copy({{CF_UNICODETEXT, test::utf16_bytes(L"p@ssw0rd")}, k.marker});
        capture();
        EXPECT_EQ(history().size(), before + (k.captured ? 1 : 0));
        EXPECT_EQ(viewer_woken(), k.captured);
        EXPECT_EQ(blob_files().size(), history().size()) << "no blob of a secret";
    }
    EXPECT_TRUE(take_notices().empty());
}

TEST_F(CaptureTest, AClipboardHeldByAnotherProgramIsRetriedThenLeftAlone) {
    copy_text(L"held");
    {
        // The default PeerHolding holds the clipboard through every retry, so the capture gives
        // up.
        test::PeerHolding peer;  // lets go only after the capture has given up
        capture();
    }
    EXPECT_TRUE(history().empty());
    EXPECT_FALSE(viewer_woken());
    EXPECT_TRUE(take_notices().empty()) << "a busy clipboard is silent";

    // Held briefly: the retries get through (on one of a few tries, as in
    // the clipboard guard's test).
    for (int attempt = 0; attempt < 5 && history().empty(); ++attempt) {
        test::PeerHolding peer(50);
        capture();
    }
    EXPECT_EQ(history().size(), 1u);
}

TEST_F(CaptureTest, StoreFailuresAreShownOncePerClassAndTheViewerIsWoken) {
    copy_text(L"first");
    capture();
    ASSERT_TRUE(viewer_woken());

    // history.toml cannot be replaced: the entry stays in memory.
    {
        // While history.toml cannot be replaced, each capture still adds its entry in memory and
        // wakes the viewer.
        live_test::BlockedFile blocked(dir / "history.toml");
        for (int i = 0; i < 2; ++i) {
            copy_text(i == 0 ? L"second" : L"third");
            ::testing::internal::CaptureStderr();
            capture();
            const auto err = ::testing::internal::GetCapturedStderr();
            EXPECT_TRUE(viewer_woken());
            const auto posted = take_notices();
            if (i == 0) {
                ASSERT_EQ(posted.size(), 1u);
                EXPECT_EQ(posted[0].kind, app::ActionKind::WriteCaptured);
                EXPECT_TRUE(posted[0].detail.starts_with("項目は履歴に入っています。あとで書き直します（")) << posted[0].detail;
            } else {
                EXPECT_TRUE(posted.empty()) << "the second time only on standard error";
                EXPECT_NE(err.find("取り込んだ項目を履歴のファイルへ書けませんでした: 項目は履歴に入っています。"),
                          std::string::npos)
                    << err;
            }
        }
        EXPECT_EQ(history().size(), 3u);
    }

    // No blob can be written: nothing is kept.
    std::filesystem::remove_all(dir / "blobs");
    copy_text(L"fourth");
    capture();
    EXPECT_EQ(history().size(), 3u);
    EXPECT_TRUE(viewer_woken());
    auto posted = take_notices();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, app::ActionKind::CaptureClipboard);
    EXPECT_TRUE(posted[0].detail.starts_with("ファイルを読み書きできません（")) << posted[0].detail;
    std::filesystem::create_directory(dir / "blobs");

    // A halted store: nothing is added and no blob file is left behind.
    const auto blobs_before = blob_files();
    const auto index_before = test::read_file(dir / "history.toml");
    // The store is left in the failed state, so the capture is refused, the blobs and the index
    // stay as they were, and the message is the one for a halted store.
    live_test::fail_while_holding(*store, store::StoreLock::Data);
    copy_text(L"fifth");
    capture();
    EXPECT_TRUE(viewer_woken());
    posted = take_notices();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, app::ActionKind::CaptureClipboard);
    EXPECT_EQ(posted[0].detail, "前の操作が途中で失敗したため、変更と保存を止めています");
    EXPECT_EQ(blob_files(), blobs_before);
    EXPECT_EQ(test::read_file(dir / "history.toml"), index_before);
}

TEST_F(CaptureTest, TheCaptureSoundNeverStopsACapture) {
    // An empty name, a network path and a missing file each still let the capture finish. Overlap
    // None keeps the three equal copies as three entries.
    for (const char* sound : {"", "\\\\server\\share\\ding.wav", "missing.wav"}) {
        SCOPED_TRACE(sound);
        auto c = capture_test::persisted_settings();
        c.history.sound_on_add = true;
        c.history.sound_file = sound;
        c.history.overlap_check = config::OverlapCheck::None;
        settings->replace(c);
        copy_text(L"音");
        capture();
    }
    EXPECT_EQ(history().size(), 3u);
}

}  // namespace
