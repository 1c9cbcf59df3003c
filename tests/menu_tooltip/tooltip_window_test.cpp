// The tooltip beside the highlighted item of a real menu, driven by keys
// from a timer while the menu runs, and gone once the menu has closed.
#include "menu_tooltip/menu_tooltip.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "config/config.hpp"
#include "config/shared_config.hpp"
#include "images/dib_fixture.hpp"
#include "menu_tooltip/tooltip_window.hpp"
#include "runtime/window_class.hpp"
#include "store/store_open.hpp"
#include "store/store_test_helpers.hpp"
#include "support/temp_dir.hpp"

namespace {

// The owner's WM_TIMER handler compares against this id to run one step of the script. The
// tooltip's own timer is recognised by menu_tooltip::TIMER_MENU_TOOLTIP instead.
constexpr UINT_PTR kDriverTimer = 7;

// Owns the menu as the hot-key window does: forwards the highlight and the
// tooltip's timer, and runs the test's script from a timer of its own.
class TooltipOwner {
public:
    // Carries a pointer to the script, so the test can assign it after the window exists. The
    // std::function belongs to the test and must outlive the window.
    struct Args {
        std::function<bool(HWND)>* step;
    };
    static constexpr wchar_t class_name[] = L"TAVIN_TestTooltipOwner";

    TooltipOwner(HWND, Args&& args) : step_(args.step) {}

    // Both timer ids are checked on every WM_TIMER. The driver timer is killed once the script
    // returns true, which stops further steps while TrackPopupMenu is still running.
    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        switch (message) {
        case WM_MENUSELECT:
            menu_tooltip::on_menu_select(wparam, lparam);
            return 0;
        case WM_TIMER:
            if (wparam == menu_tooltip::TIMER_MENU_TOOLTIP) menu_tooltip::on_tooltip_timer();
            if (wparam == kDriverTimer && (*step_)(window)) ::KillTimer(window, kDriverTimer);
            return 0;
        default:
            return ::DefWindowProcW(window, message, wparam, lparam);
        }
    }

private:
    std::function<bool(HWND)>* step_;
};

// Finds a visible window of the popup-menu class "#32768" that belongs to this thread. The
// callback returns FALSE at the first match to stop EnumWindows, and it leaves found null when no
// menu is open.
HWND open_menu_window() {
    struct Search {
        DWORD thread = ::GetCurrentThreadId();
        HWND found = nullptr;
    } search;
    ::EnumWindows(
        [](HWND window, LPARAM lparam) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lparam);
            wchar_t name[16] = {};
            ::GetClassNameW(window, name, 16);
            if (std::wstring_view(name) == L"#32768" && ::IsWindowVisible(window) &&
                ::GetWindowThreadProcessId(window, nullptr) == s.thread) {
                s.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Posts to the menu window directly. The key-up's lparam sets bit 30 (key was down) and bit 31
// (being released), with a repeat count of 1.
void press(HWND menu, UINT key) {
    ::PostMessageW(menu, WM_KEYDOWN, key, 1);
    ::PostMessageW(menu, WM_KEYUP, key, (1u << 30) | (1u << 31) | 1);
}

// Returns an all-zero rectangle if GetWindowRect fails.
RECT window_rect(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

TEST(MenuTooltip, ShowsBesideTheHighlightedEntryAndGoesWithTheMenu) {
    test::TempDir dir;
    // The store is given two history entries: ids 1 and 2. Id 1 holds two lines of text ending in
    // a long address. Id 2 holds a 40 × 20, 32-bit picture.
    auto opened = store::open_store(dir.path(), config::make_shared_config(config::Config{}));
    ASSERT_TRUE(opened);
    std::shared_ptr<store::Store> store = *opened;
    {
        auto data = store->lock_data();
        ASSERT_TRUE(data);
        store::HistoryEntry text;
        text.meta = store_test::item_meta(1);
        text.data = std::make_shared<const std::vector<store::StoredFormat>>(std::vector{store_test::format(
            "CF_UNICODETEXT", store_test::utf16(u"ツールチップの本文\r\n二行目 https://example.com/a/very/long/address"))});
        (*data)->history.push_back(std::move(text));
        store::HistoryEntry picture;
        picture.meta = store_test::item_meta(2);
        picture.data = std::make_shared<const std::vector<store::StoredFormat>>(std::vector{store_test::format(
            "CF_DIB", test::make_dib({40, 20, 32}, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{0, 0, 255, 255}; }))});
        (*data)->history.push_back(std::move(picture));
    }

    std::function<bool(HWND)> step;
    // The step pointer is handed over while the function is still empty; it is assigned before the
    // driver timer is set.
    auto owner = app::create_window<TooltipOwner>({.style = WS_POPUP, .x = 600, .y = 500}, {&step});
    ASSERT_TRUE(owner);
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, 1, L"&1 テキスト");
    ::AppendMenuW(menu, MF_STRING, 2, L"&2 画像");
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    HMENU folder = ::CreatePopupMenu();
    ::AppendMenuW(folder, MF_STRING, 3, L"中の項目");
    ::AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(folder), L"フォルダ");

    menu_tooltip::begin_menu_tooltip(*owner, {{0, store_test::id(1)}, {0, store_test::id(2)}}, {100, 1024, 20}, store);

    // The script: highlight each item in turn and look at the tooltip.
    int stage = 0;
    HWND tooltip = nullptr;
    RECT first{}, item{}, second{}, menu_window{};
    // If 30 seconds pass with the menu open, the menu is ended and the script stops with stage
    // below 4, which fails the check after TrackPopupMenu.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Runs every 50 ms inside the menu's modal loop. While no menu is shown it returns false and
    // simply polls again; it returns true only to stop for good.
    step = [&](HWND) {
        HWND shown_menu = open_menu_window();
        if (!shown_menu || std::chrono::steady_clock::now() > deadline) {
            if (shown_menu) ::EndMenu();
            return shown_menu != nullptr;
        }
        tooltip = menu_tooltip::current_tooltip_window();
        const bool visible = tooltip && ::IsWindowVisible(tooltip);
        switch (stage) {
        // The first Down highlights entry 0, the text, which arms its tooltip.
        case 0:
            press(shown_menu, VK_DOWN);
            ++stage;
            return false;
        case 1:  // the text's tooltip
            // The delay makes the tooltip appear some ticks later, so this stage returns without
            // advancing until it is visible.
            if (!visible) return false;
            // Owned: a taskbar that lists unowned windows (Wine's) shows no
            // button for it.
            EXPECT_EQ(::GetWindow(tooltip, GW_OWNER), *owner);
            first = window_rect(tooltip);
            ::GetMenuItemRect(nullptr, menu, 0, &item);
            menu_window = window_rect(shown_menu);
            press(shown_menu, VK_DOWN);
            ++stage;
            return false;
        case 2:  // the picture's, in place of it
            // The picture's tooltip replaces the text's in the same window. A height still equal
            // to the first one means the change has not happened yet.
            if (!visible || window_rect(tooltip).bottom - window_rect(tooltip).top == first.bottom - first.top)
                return false;
            second = window_rect(tooltip);
            // A submenu entry arms no tooltip, so stage 3 waits for the tooltip to be hidden.
            press(shown_menu, VK_DOWN);  // past the separator to the folder
            ++stage;
            return false;
        case 3:
            if (visible) return false;
            ++stage;
            return false;
        // Escape closes the menu, so TrackPopupMenu returns, and returning true kills the driver
        // timer.
        default:
            press(shown_menu, VK_ESCAPE);
            return true;
        }
    };
    ::SetTimer(*owner, kDriverTimer, 50, nullptr);
    // With TPM_RETURNCMD, closing the menu without a choice returns 0.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD, 40, 40, 0, *owner, nullptr));
    EXPECT_EQ(chosen, 0u);
    EXPECT_EQ(stage, 4) << "the script ran out of time";
    // Called after the menu's loop has ended; the tooltip window found during the script must be
    // gone afterwards.
    menu_tooltip::end_menu_tooltip();

    ASSERT_TRUE(tooltip);
    EXPECT_FALSE(::IsWindow(tooltip)) << "destroyed with the menu's end";
    EXPECT_EQ(menu_tooltip::current_tooltip_window(), nullptr);
    // Right of the item where it is on the screen (the owner, which the
    // item's place could be taken relative to, lies elsewhere), top aligned
    // with it.
    EXPECT_TRUE(item.left >= menu_window.left && item.right <= menu_window.right && item.top >= menu_window.top &&
                item.bottom <= menu_window.bottom);
    // The 4-pixel gap is the one passed to place_tooltip in the layout tests.
    EXPECT_EQ(first.left, item.right + 4);
    EXPECT_EQ(first.top, item.top);
    // 480 is the maximum text width at 96 DPI, and 12 is the 6-pixel margin on each side.
    EXPECT_LE(first.right - first.left, 480 + 12) << "wrapped at the maximum width";
    // The 40 × 20 picture alone at 96 DPI: the margins around it.
    EXPECT_EQ(second.right - second.left, 40 + 12);
    EXPECT_EQ(second.bottom - second.top, 20 + 12);

    ::DestroyMenu(menu);
    ::DestroyWindow(*owner);
}

// With no begin_menu_tooltip, a selection and a timer tick create no tooltip.
TEST(MenuTooltip, WithoutAMenuNothingIsArmed) {
    menu_tooltip::end_menu_tooltip();
    menu_tooltip::on_menu_select(MAKEWPARAM(1, 0), 0);
    menu_tooltip::on_tooltip_timer();
    EXPECT_EQ(menu_tooltip::current_tooltip_window(), nullptr);
}

}  // namespace
