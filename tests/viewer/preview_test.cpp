// The preview and the row thumbnails of the real viewer, with the real image
// loader reading a temporary data folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_host.hpp"
#include "images/dib_fixture.hpp"
#include "images/webp_storage.hpp"
#include "runtime/messages.hpp"
#include "store/blob_files.hpp"
#include "store/store.hpp"
#include "store/store_test_helpers.hpp"
#include "support/gdi_objects.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"
#include "utf/wide.hpp"
#include "viewer/entry_row.hpp"
#include "image_loader/image_loader_thread.hpp"
#include "viewer/image_results.hpp"
#include "viewer/list_control.hpp"
#include "viewer/preview_content.hpp"
#include "viewer/preview_pane.hpp"
#include "viewer/viewer_create.hpp"
#include "viewer/viewer_state.hpp"
#include "viewer/viewer_window.hpp"

namespace {

using store_test::format;
using store_test::id;

// A 24-bit picture of one colour (given as red, green, blue).
std::vector<uint8_t> plain_dib(int32_t width, int32_t height, COLORREF colour) {
    const std::array<uint8_t, 4> pixel{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
    return test::make_dib({width, height, 24}, [pixel](uint32_t, uint32_t) { return pixel; });
}

// A picture history entry kept in memory, as a capture leaves it.
store::HistoryEntry picture_entry(uint8_t n, std::vector<uint8_t> dib) {
    store::HistoryEntry entry;
    entry.meta.id = id(n);
    entry.data = std::make_shared<const std::vector<store::StoredFormat>>(
        std::vector<store::StoredFormat>{format("CF_DIB", std::move(dib), CF_DIB)});
    return entry;
}

// Only the header of a picture too large to show: its size is judged from
// the header before anything is read.
std::vector<uint8_t> huge_dib_header(int32_t width, int32_t height) {
    auto header = plain_dib(1, 1, 0);
    header.resize(40);
    test::put_u32(header, 4, static_cast<uint32_t>(width));
    test::put_u32(header, 8, static_cast<uint32_t>(height));
    return header;
}

store::HistoryEntry text_entry(uint8_t n, std::u16string text) {
    store::HistoryEntry entry;
    entry.meta.id = id(n);
    entry.data = std::make_shared<const std::vector<store::StoredFormat>>(
        std::vector<store::StoredFormat>{format("CF_UNICODETEXT", store_test::utf16(text), CF_UNICODETEXT)});
    return entry;
}

// The colour on screen at a point of a window, once it has painted.
COLORREF pixel_at(HWND window, int x, int y) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC dc = ::GetDC(window);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return colour;
}

std::wstring window_text(HWND window) {
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

SIZE client_size(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    return {r.right, r.bottom};
}

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = viewer_test::make_test_viewer(host);
        ASSERT_TRUE(window);
        state = viewer::find_viewer_state(window);
        list = ::GetDlgItem(window, viewer::IDC_VIEWER_LIST);
        text = ::GetDlgItem(window, viewer::IDC_VIEWER_TEXT_PREVIEW);
        image = ::GetDlgItem(window, viewer::IDC_VIEWER_IMAGE_PREVIEW);
        auto loader = images::start_image_loader(dir.path(), images::image_ready_callback(window));
        ASSERT_TRUE(loader);
        viewer::attach_image_loader(window, std::move(loader->link));
        loader_thread = std::move(loader->thread);
        ::ShowWindow(window, SW_SHOW);
    }
    void TearDown() override {
        if (window && ::IsWindow(window)) viewer::destroy_viewer(window);
        EXPECT_TRUE(loader_thread.join()) << "the loader ends with the viewer";
    }

    void make_store(std::deque<store::HistoryEntry> history) {
        store = std::make_shared<store::Store>(dir.path(), config::make_shared_config(config::Config{}),
                                               std::move(history), store::PinnedList{}, false);
    }
    void preview(uint8_t n) { viewer::refresh_preview(window, *store, preview_row, id(n)); }

    uint64_t preview_requests() { return state->image_loader.use()->preview_counter; }
    std::optional<dib::PictureSize> preview_bitmap() {
        const auto model = state->model.use();
        if (!model->preview_bitmap) return std::nullopt;
        return dib::PictureSize{model->preview_bitmap->width, model->preview_bitmap->height};
    }
    dib::PictureSize preview_area() {
        const auto size = client_size(image);
        return {static_cast<uint32_t>(size.cx), static_cast<uint32_t>(size.cy)};
    }
    void resize_client(int width, int height) {
        const SIZE frame = viewer::frame_size_for_client(width, height, ::GetDpiForWindow(window), false);
        ::SetWindowPos(window, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER);
    }

    test::TempDir dir;
    std::shared_ptr<viewer_test::FakeHost> host = std::make_shared<viewer_test::FakeHost>();
    std::shared_ptr<store::Store> store;
    std::optional<store::EntryId> preview_row;
    HWND window = nullptr, list = nullptr, text = nullptr, image = nullptr;
    viewer::ViewerState* state = nullptr;
    app::Thread loader_thread;
};

TEST_F(PreviewTest, APictureIsDrawnCentredAndAskedForAgainOnlyWhenTheAreaGrows) {
    const COLORREF red = RGB(255, 0, 0);
    make_store({picture_entry(1, plain_dib(1600, 1200, red))});
    preview(1);
    EXPECT_TRUE(::IsWindowVisible(image));
    EXPECT_FALSE(::IsWindowVisible(text));
    ASSERT_TRUE(test::pump_until([&] { return preview_bitmap().has_value(); }));
    const auto area = preview_area();
    EXPECT_EQ(*preview_bitmap(), dib::fit_to_box({1600, 1200}, area)) << "fitted to the area by the loader";
    EXPECT_EQ(preview_requests(), 1u);

    // Scaled to the area and centred: the picture's colour in the middle, the
    // window's above a wide picture or beside a tall one.
    const auto place = viewer::place_preview(*preview_bitmap(), area);
    EXPECT_EQ(pixel_at(image, static_cast<int>(area.width / 2), static_cast<int>(area.height / 2)), red);
    const int outside_x = place.x > 1 ? place.x / 2 : static_cast<int>(area.width / 2);
    const int outside_y = place.y > 1 ? place.y / 2 : static_cast<int>(area.height / 2);
    ASSERT_TRUE(place.x > 1 || place.y > 1) << "the area has a shape other than the picture's";
    EXPECT_EQ(pixel_at(image, outside_x, outside_y), ::GetSysColor(COLOR_WINDOW));

    // The same entry again does nothing; a smaller area draws the same bitmap
    // smaller.
    preview(1);
    resize_client(500, 400);
    viewer::relayout_preview_image(window, *state);
    EXPECT_EQ(preview_requests(), 1u);

    // A larger area asks again, through the layout's timer, and gets a larger
    // bitmap.
    const auto before = *preview_bitmap();
    resize_client(1000, 900);
    ASSERT_TRUE(test::pump_until([&] { return preview_requests() == 2 && preview_bitmap()->width > before.width; }));
    EXPECT_EQ(*preview_bitmap(), dib::fit_to_box({1600, 1200}, preview_area()));
    viewer::relayout_preview_image(window, *state);
    EXPECT_EQ(preview_requests(), 2u) << "the answer for the area does not ask for itself";
}

TEST_F(PreviewTest, TextsFillTheEditAndAPictureThatCannotBeShownLeavesANotice) {
    // Lines of 64 units (Wine's edit control wraps one endless line slowly).
    std::u16string line(62, u'あ');
    line += u"\r\n";
    std::u16string long_text;
    while (long_text.size() < 150000) long_text += line;
    long_text.resize(150000);
    make_store({text_entry(1, long_text), picture_entry(2, {1, 2, 3}), picture_entry(3, huge_dib_header(10000, 8000))});
    preview(1);
    ASSERT_TRUE(test::pump_until([&] { return ::IsWindowVisible(text); })) << "shown once filled";
    EXPECT_FALSE(::IsWindowVisible(image));
    EXPECT_FALSE(state->preview_placeholder);
    const std::wstring notice = L"\r\n\r\n（先頭の 65536 文字だけを表示しています。全体は約 149999 文字）";
    const std::wstring first(long_text.begin(), long_text.begin() + 65536);
    EXPECT_EQ(window_text(text), first + notice) << "the edit holds all 65,536 units";

    preview(2);
    ASSERT_TRUE(test::pump_until([&] { return ::IsWindowVisible(text) && state->preview_placeholder; }));
    EXPECT_EQ(window_text(text), L"（プレビューなし）");

    preview(3);
    ASSERT_TRUE(test::pump_until([&] { return ::IsWindowVisible(text) && !state->preview_placeholder; }));
    EXPECT_EQ(window_text(text), L"（画像が大きいため、プレビューを省略しました。10000 × 8000 ピクセルの画像です）");

    viewer::refresh_preview(window, *store, preview_row, std::nullopt);
    EXPECT_EQ(window_text(text), L"（プレビューなし）");
    EXPECT_TRUE(state->preview_placeholder);
}

// A paragraph is drawn as the box wraps it, however it went in: each of its
// lines but the last holds as many words as fit, the next word would not;
// also once the box has another size.
TEST_F(PreviewTest, EveryLineOfAParagraphButItsLastIsFilledToTheBoxsWidth) {
    // Words of a letter and digits: two script runs each, as the box sees
    // them.
    const auto words = [](size_t units, size_t digits) {
        std::u16string text;
        for (int n = 0; text.size() < units; ++n) {
            const auto word = "w" + std::to_string(10'000'000 + n).substr(8 - digits) + " ";
            text.append(word.begin(), word.end());
        }
        text.resize(units);
        return text;
    };
    std::u16string lines;
    for (int n = 0; n < 4; ++n) lines += words(990, 1) + u"\r\n";
    struct Case {
        const char* name;
        std::u16string text;
    };
    const Case cases[] = {
        {"a short paragraph of many script runs", words(900, 1)},
        {"lines of many script runs", lines},
        {"a paragraph of 65,536 units, given in pieces", words(65536, 7)},
    };
    std::deque<store::HistoryEntry> entries;
    for (uint8_t n = 0; n < std::size(cases); ++n) entries.push_back(text_entry(n + 1, cases[n].text));
    make_store(std::move(entries));

    const auto expect_lines_filled = [&](const std::u16string& expected) {
        ASSERT_TRUE(test::pump_until([&] { return !state->preview_fill.pending() && ::IsWindowVisible(text); }));
        const std::wstring shown = window_text(text);
        ASSERT_EQ(shown, std::wstring(expected.begin(), expected.end()));

        RECT format{};
        ::SendMessageW(text, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const int width = format.right - format.left;
        HDC dc = ::GetDC(text);
        const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(text, WM_GETFONT, 0, 0)));
        const auto pixels = [&](size_t from, size_t to) {
            SIZE size{};
            ::GetTextExtentPoint32W(dc, shown.c_str() + from, static_cast<int>(to - from), &size);
            return static_cast<int>(size.cx);
        };
        const auto count = ::SendMessageW(text, EM_GETLINECOUNT, 0, 0);
        int short_lines = 0;
        std::string first_short;
        for (LRESULT line = 0; line < count; ++line) {
            const auto start = static_cast<size_t>(::SendMessageW(text, EM_LINEINDEX, line, 0));
            const size_t next = start + static_cast<size_t>(::SendMessageW(text, EM_LINELENGTH, start, 0));
            if (next >= shown.size() || shown[next] == L'\r') continue;  // a paragraph's last line
            // The line with the next word and the space after it, as the box
            // tries it.
            const size_t space = shown.find(L' ', next);
            const size_t with_next = space == std::wstring::npos ? shown.size() : space + 1;
            if (pixels(start, with_next) > width) continue;
            if (short_lines++ == 0)
                first_short = "line " + std::to_string(line) + " of " + std::to_string(pixels(start, next)) +
                              " pixels, ending before \"" + utf::narrow(shown.substr(next, with_next - next)) + "\"";
        }
        ::SelectObject(dc, old);
        ::ReleaseDC(text, dc);
        EXPECT_GT(count, 10);
        EXPECT_EQ(short_lines, 0) << "of " << count << " lines in a box " << width
                                  << " pixels wide; the first: " << first_short;
    };
    for (uint8_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(cases[n].name);
        preview(n + 1);
        expect_lines_filled(cases[n].text);
    }

    SCOPED_TRACE("the paragraph in a wider box");
    const SIZE client = client_size(window);
    const auto lines_before = ::SendMessageW(text, EM_GETLINECOUNT, 0, 0);
    resize_client(client.cx + 120, client.cy);
    expect_lines_filled(cases[2].text);
    EXPECT_LT(::SendMessageW(text, EM_GETLINECOUNT, 0, 0), lines_before);
}

// Under Wine the text box takes a long text slowly: a key typed as it is
// to be filled is taken first, so that its search starts on time. The box
// ends up holding the whole text, seen from the top; with nothing waiting
// it is filled at once; whoever reaches for it meanwhile finds it whole.
TEST_F(PreviewTest, ALongTextLetsAKeyWaitingGoFirstAndEndsUpWhole) {
    // Two long texts of different lines, so that one is never taken for the other.
    const auto long_text = [](char16_t mark) {
        const std::u16string line = std::u16string(62, mark) + u"\r\n";
        std::u16string text;
        while (text.size() < 40000) text += line;
        return text;
    };
    const std::u16string first_text = long_text(u'あ'), third_text = long_text(u'い');
    make_store({text_entry(1, first_text), text_entry(2, u"short"), text_entry(3, third_text)});
    const std::wstring whole(first_text.begin(), first_text.end()), third(third_text.begin(), third_text.end());
    const auto whole_of = [&](uint8_t entry) { return entry == 1 ? whole : third; };
    // The box's first line as it shows it, wrapped (asking for its text
    // would fill it).
    const auto first_line = [&] {
        wchar_t line[128] = {};
        line[0] = 127;
        const auto got = ::SendMessageW(text, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line));
        return std::wstring(line, static_cast<size_t>(got));
    };
    HWND search = ::GetDlgItem(window, viewer::IDC_VIEWER_SEARCH);
    const auto lines = [&] { return ::SendMessageW(text, EM_GETLINECOUNT, 0, 0); };
    const auto filled = [&] { return !state->preview_fill.pending(); };

    ::PostMessageW(search, WM_CHAR, L'k', 1);
    preview(1);
    // The thread's messages one at a time, in the order it takes them, until
    // the key is in the search box.
    MSG msg;
    ASSERT_TRUE(test::wait_until([&] {
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        return ::GetWindowTextLengthW(search) == 1;
    }));
    const auto lines_at_key = lines();
    ASSERT_TRUE(test::pump_until(filled));
    EXPECT_LT(lines_at_key, lines()) << "the key was taken before the text";
    EXPECT_EQ(window_text(text), whole);
    EXPECT_EQ(::SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the view stays at the top";
    ASSERT_TRUE(test::pump_until([&] { return std::ranges::count(host->calls, "search_changed k") == 1; }));

    preview(2);
    preview(3);
    // Hidden, the empty picture area in its place, until it holds the whole.
    EXPECT_FALSE(::IsWindowVisible(text));
    EXPECT_TRUE(::IsWindowVisible(image));
    ASSERT_TRUE(test::pump_until(filled));
    EXPECT_TRUE(::IsWindowVisible(text));
    EXPECT_FALSE(::IsWindowVisible(image));
    EXPECT_EQ(window_text(text), third);

    struct Reach {
        const char* name;
        std::function<void()> reach;
    };
    const Reach reaches[] = {
        {"its text read", [&] { ::GetWindowTextLengthW(text); }},
        {"the focus", [&] { ::SetFocus(text); }},
        {"the wheel", [&] { ::SendMessageW(text, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0); }},
        {"the scroll bar", [&] { ::SendMessageW(text, WM_VSCROLL, SB_LINEDOWN, 0); }},
        {"a click",
         [&] {
             ::SendMessageW(text, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
             ::SendMessageW(text, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
         }},
    };
    uint8_t entry = 1;
    for (const auto& r : reaches) {
        SCOPED_TRACE(r.name);
        ::SetFocus(list);
        ::PostMessageW(window, WM_NULL, 0, 0);
        preview(entry);
        const std::wstring shown = whole_of(entry);
        entry = entry == 3 ? 1 : 3;
        EXPECT_FALSE(filled());
        // The text of the entry shown before is gone at once: never seen
        // under this one.
        EXPECT_EQ(first_line(), L"");
        EXPECT_FALSE(::IsWindowVisible(text));
        r.reach();
        EXPECT_TRUE(filled());
        EXPECT_TRUE(::IsWindowVisible(text));
        EXPECT_EQ(window_text(text), shown);
        test::pump_for(std::chrono::milliseconds(0));
    }

    // Another entry shown before the text came: nothing of it joins the new.
    ::PostMessageW(window, WM_NULL, 0, 0);
    preview(1);
    preview(2);
    test::pump_for(std::chrono::milliseconds(100));
    EXPECT_EQ(window_text(text), L"short");
}

TEST_F(PreviewTest, HidingTheViewerDropsAPictureOnItsWay) {
    make_store({picture_entry(1, plain_dib(800, 600, RGB(0, 0, 255)))});
    preview(1);
    // The answer is made but not yet taken when the viewer is hidden.
    MSG ready;
    ASSERT_TRUE(test::wait_until([&] {
        return ::PeekMessageW(&ready, window, app::WM_APP_IMAGE_READY, app::WM_APP_IMAGE_READY, PM_NOREMOVE) != 0;
    }));
    ::ShowWindow(window, SW_HIDE);
    EXPECT_EQ(state->image_loader.use()->latest_preview->load(), 0u);
    ASSERT_TRUE(test::pump_until([&] {
        return !::PeekMessageW(&ready, window, app::WM_APP_IMAGE_READY, app::WM_APP_IMAGE_READY, PM_NOREMOVE);
    }));
    EXPECT_FALSE(preview_bitmap()) << "an answer made before the release is dropped";
    EXPECT_FALSE(state->model.use()->preview_pending);
}

TEST_F(PreviewTest, RowsPaintTheirThumbnailsAndARowWhoseThumbnailFailsKeepsItsIcon) {
    const COLORREF blue = RGB(0, 0, 255);
    const auto thumb = dib::dib_to_thumb_webp(plain_dib(256, 256, blue));
    ASSERT_TRUE(thumb && *thumb);
    std::filesystem::create_directories(store::blob_folder(dir.path()));
    ASSERT_TRUE(store::write_blob(dir.path(), "p.thumb.webp", **thumb));
    auto missing = viewer::pinned_item_row(store_test::item_meta(1));
    missing.thumbnail = "gone.thumb.webp";
    auto shown = viewer::pinned_item_row(store_test::item_meta(2));
    shown.thumbnail = "p.thumb.webp";
    viewer::refresh_list(window, {missing, shown}, true);

    const auto loaded = [&](uint8_t n) {
        const auto model = state->model.use();
        const auto* found = model->thumbnails.find(id(n));
        return found && found->state == viewer::Thumbnail::State::Loaded;
    };
    ASSERT_TRUE(test::pump_until([&] { return loaded(2); }));
    EXPECT_FALSE(loaded(1));
    EXPECT_TRUE(state->model.use()->thumbnails.contains(id(1))) << "asked once, not asked again";

    RECT row{};
    ListView_GetItemRect(list, 1, &row, LVIR_BOUNDS);
    const int side = static_cast<int>(state->dpi.metrics.icon_size);
    const int x = row.left + static_cast<int>(state->dpi.metrics.margin) + side / 2;
    EXPECT_EQ(pixel_at(list, x, (row.top + row.bottom) / 2), blue);

    // Rows that leave the list are no longer wanted.
    viewer::refresh_list(window, {}, true);
    EXPECT_TRUE(state->model.use()->thumbnails.empty());
    EXPECT_FALSE(state->image_loader.use()->wanted->contains(id(1)));
}

// Each loaded thumbnail is a GDI object, of which a process may hold 10,000:
// scrolling through as many picture rows keeps only the ones shown last.
TEST_F(PreviewTest, ScrollingTenThousandPictureRowsKeepsTheBitmapsBounded) {
    const auto thumb = dib::dib_to_thumb_webp(plain_dib(256, 256, RGB(0, 0, 255)));
    ASSERT_TRUE(thumb && *thumb);
    std::filesystem::create_directories(store::blob_folder(dir.path()));
    ASSERT_TRUE(store::write_blob(dir.path(), "p.thumb.webp", **thumb));
    constexpr int kRows = 10000;
    std::vector<viewer::ListRow> rows;
    for (int n = 0; n < kRows; ++n) {
        auto meta = store_test::item_meta(0);
        meta.id.bytes[13] = static_cast<uint8_t>(n >> 8);
        meta.id.bytes[14] = static_cast<uint8_t>(n);
        auto row = viewer::pinned_item_row(meta);
        row.thumbnail = "p.thumb.webp";
        rows.push_back(std::move(row));
    }
    const viewer::EntryId first = rows.front().id, last = rows.back().id;
    viewer::refresh_list(window, std::move(rows), true);
    const auto loaded = [&](const viewer::EntryId& id) {
        const auto* found = state->model.use()->thumbnails.find(id);
        return found && found->state == viewer::Thumbnail::State::Loaded;
    };
    ::UpdateWindow(list);
    ASSERT_TRUE(test::pump_until([&] { return loaded(first); }));

    const uint32_t before = test::gdi_object_count();
    uint32_t most = before;
    const int page = std::max(ListView_GetCountPerPage(list), 1);
    for (int bottom = page; bottom < kRows + page; bottom += page) {
        ListView_EnsureVisible(list, std::min(bottom, kRows - 1), FALSE);
        ::UpdateWindow(list);
        test::pump_for(std::chrono::milliseconds(0));
        most = std::max(most, test::gdi_object_count());
    }
    // The loader answers in turn: the last row's answer comes last.
    ASSERT_TRUE(test::pump_until([&] { return loaded(last); })) << "every row painted had its answer";
    most = std::max(most, test::gdi_object_count());
    constexpr uint32_t kFewHundred = 500;
    EXPECT_LE(state->model.use()->thumbnails.bitmap_count(), kFewHundred);
    EXPECT_LE(most, before + kFewHundred) << "GDI objects at the start: " << before;

    // Back at the top, the first row asks for its picture again and shows it.
    EXPECT_FALSE(loaded(first));
    ListView_EnsureVisible(list, 0, FALSE);
    ::UpdateWindow(list);
    EXPECT_TRUE(test::pump_until([&] { return loaded(first); }));
}

}  // namespace
