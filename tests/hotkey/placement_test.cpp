/*
 * Checks where the pop-up menu goes: which caret point thread_caret accepts from a thread's GUI
 * caret and its converted caret position, how choose_placement picks among mouse, caret and asking
 * the caret worker, when accept_worker_caret keeps a worker's point, and how menu_thumbnail_side
 * scales with DPI.
 */
#include "hotkey/placement.hpp"

#include <gtest/gtest.h>

namespace {

using namespace hotkey;
using config::MenuPosition;

// Two monitors side by side, the left one at negative coordinates.
constexpr VirtualScreen kScreen{-1920, 0, 3840, 1080};

TEST(ThreadCaret, TakesTheFirstUsableCaret) {
    struct Case {
        const char* name;
        ThreadCaretFacts facts;
        std::optional<ScreenPoint> caret;
    };
    // A GUI caret is used when it lies inside the screen, whose right and bottom edges are
    // excluded: x 1920 is -1920 + 3840, y 1080 is 0 + 1080. Otherwise the converted position is
    // used, only when the raw one is not (0, 0), not negative in both coordinates, converted and
    // on the screen.
    const Case cases[] = {
        {"GUI thread caret", {ScreenPoint{100, 200}, ScreenPoint{5, 5}, ScreenPoint{50, 50}, kScreen}, ScreenPoint{100, 200}},
        {"GUI caret on the left monitor", {ScreenPoint{-1920, 0}, {}, {}, kScreen}, ScreenPoint{-1920, 0}},
        {"GUI caret off the screen, caret position used",
         {ScreenPoint{1920, 10}, ScreenPoint{5, 5}, ScreenPoint{50, 50}, kScreen}, ScreenPoint{50, 50}},
        {"caret position only", {{}, ScreenPoint{7, 0}, ScreenPoint{307, 400}, kScreen}, ScreenPoint{307, 400}},
        {"caret position (0, 0) is none", {{}, ScreenPoint{0, 0}, ScreenPoint{300, 400}, kScreen}, std::nullopt},
        {"caret position both negative", {{}, ScreenPoint{-3, -1}, ScreenPoint{297, 399}, kScreen}, std::nullopt},
        {"conversion failed", {{}, ScreenPoint{7, 9}, std::nullopt, kScreen}, std::nullopt},
        {"converted below the screen", {{}, ScreenPoint{7, 9}, ScreenPoint{10, 1080}, kScreen}, std::nullopt},
        {"nothing", {{}, {}, {}, kScreen}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thread_caret(c.facts), c.caret);
    }
}

TEST(ChoosePlacement, FollowsTheSettingAndTheCaret) {
    struct Case {
        bool from_key;
        MenuPosition position;
        bool caret;
        Placement placement;
    };
    // Only a key press leads to the caret. The caret-UIA setting with no caret asks the caret
    // worker, while the plain caret setting falls back to the mouse.
    const Case cases[] = {
        {false, MenuPosition::CaretUia, true, Placement::Mouse},
        {false, MenuPosition::Caret, true, Placement::Mouse},
        {true, MenuPosition::Caret, true, Placement::Caret},
        {true, MenuPosition::Caret, false, Placement::Mouse},
        {true, MenuPosition::CaretUia, true, Placement::Caret},
        {true, MenuPosition::CaretUia, false, Placement::AskCaretWorker},
        {true, MenuPosition::Mouse, true, Placement::Mouse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from_key << " " << static_cast<int>(c.position) << " " << c.caret);
        EXPECT_EQ(choose_placement(c.from_key, c.position, c.caret), c.placement);
    }
    // The worker's point is kept only when the flag beside it is true.
    EXPECT_EQ(accept_worker_caret(ScreenPoint{4, 5}, true), (ScreenPoint{4, 5}));
    EXPECT_EQ(accept_worker_caret(ScreenPoint{4, 5}, false), std::nullopt);
    EXPECT_EQ(accept_worker_caret(std::nullopt, true), std::nullopt);
}

TEST(MenuThumbnailSide, ScalesWithBias32) {
    // 32 pixels at 96 DPI, scaled in proportion: 144 gives 48, 100 gives 33 from 33.3, and 0 is
    // taken as 96.
    EXPECT_EQ(menu_thumbnail_side(96), 32);
    EXPECT_EQ(menu_thumbnail_side(0), 32);
    EXPECT_EQ(menu_thumbnail_side(120), 40);
    EXPECT_EQ(menu_thumbnail_side(144), 48);
    EXPECT_EQ(menu_thumbnail_side(100), 33);
    EXPECT_EQ(menu_thumbnail_side(192), 64);
}

}  // namespace
