#include "hotkey/menu_choice.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "clipboard/clipboard_fixture.hpp"
#include "clipboard/clipboard_guard.hpp"
#include "store/new_item.hpp"
#include "store/new_item_write.hpp"
#include "store/store_open.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace hotkey;

const UINT kHtml = ::RegisterClipboardFormatW(L"HTML Format");

store::StoredFormat text_format(std::wstring_view text) {
    return {"CF_UNICODETEXT", test::utf16_bytes(text), CF_UNICODETEXT};
}

// A store whose first history entry holds text and HTML in memory and whose
// one pinned item, written to blob files, holds a date mark.
struct ChoiceFixture : testing::Test {
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "blobs");
        store::HistoryEntry history;
        history.meta.id = store::new_entry_id();
        history.data = std::make_shared<const std::vector<store::StoredFormat>>(std::vector<store::StoredFormat>{
            text_format(L"history %d"), {"HTML Format", test::bytes_of("<b>x</b>"), kHtml}});
        history_id = history.meta.id;
        auto pinned = store::write_new_item(dir.path(), store::new_item_with_id({text_format(L"pinned %d")}));
        ASSERT_TRUE(pinned);
        pinned_id = pinned->id;

        settings.tools.text.convert_date_on_send = true;
        settings.tools.text.date_format = "yyyy";
        config = config::make_shared_config(settings);
        context.store = std::make_shared<store::Store>(dir.path(), config, std::deque{history},
                                                       store::PinnedList{store::PinnedNode{*pinned}}, false);
        context.config = config;
        context.clipboard = std::make_shared<clipboard::ClipboardWindow>();
        context.clipboard->window = owner.get();
        test::raw_write(owner.get(), {{CF_UNICODETEXT, test::utf16_bytes(L"before")}});
    }

    // Runs the choice, noting the steps in order, with what the clipboard
    // held when the keyboard was given back.
    void choose(ChosenEntry chosen, bool focus_ok = true) {
        steps.clear();
        carry_out_choice(context, chosen,
                         {[&] {
                              steps.push_back("focus");
                              text_at_focus = test::raw_text(owner.get());
                              return focus_ok;
                          },
                          [&] { steps.push_back("paste"); }, [&] { steps.push_back("wake"); },
                          [&](std::string detail) {
                              steps.push_back("failed");
                              failure = std::move(detail);
                          }});
    }

    test::TempDir dir;
    test::OwnerWindow owner;
    config::Config settings;
    std::shared_ptr<config::SharedConfig> config;
    ChoiceContext context;
    store::EntryId history_id, pinned_id;
    std::vector<std::string> steps;
    std::wstring text_at_focus;
    std::string failure;
};

TEST_F(ChoiceFixture, WritesAfterGivingTheKeyboardBackThenPastes) {
    choose({history_id, false, false, false});
    EXPECT_EQ(steps, (std::vector<std::string>{"focus", "paste", "wake"}));
    EXPECT_EQ(text_at_focus, L"before");
    EXPECT_EQ(test::raw_text(owner.get()), L"history %d");  // a history entry is never expanded
    EXPECT_TRUE(test::raw_read(owner.get(), kHtml));
}

TEST_F(ChoiceFixture, CtrlKeepsTheTextAloneAndShiftOrALostFocusPastesNothing) {
    choose({history_id, false, true, true});
    EXPECT_EQ(steps, (std::vector<std::string>{"focus", "wake"}));
    EXPECT_EQ(test::raw_text(owner.get()), L"history %d");
    EXPECT_FALSE(test::raw_read(owner.get(), kHtml));

    choose({history_id, false, false, false}, false);
    EXPECT_EQ(steps, (std::vector<std::string>{"focus", "wake"}));

    auto off = settings;
    off.hotkey.auto_paste = false;
    config->replace(off);
    choose({history_id, false, false, false});
    EXPECT_EQ(steps, (std::vector<std::string>{"focus", "wake"}));
}

TEST_F(ChoiceFixture, APinnedItemHasItsDateMarksExpandedWhenAsked) {
    choose({pinned_id, true, false, false});
    const auto expanded = test::raw_text(owner.get());
    EXPECT_TRUE(expanded.starts_with(L"pinned ")) << expanded.size();
    EXPECT_EQ(expanded.find(L"%d"), std::wstring::npos);

    auto off = settings;
    off.tools.text.convert_date_on_send = false;
    config->replace(off);
    choose({pinned_id, true, false, false});
    EXPECT_EQ(test::raw_text(owner.get()), L"pinned %d");
}

// The user is told, not only standard error.
TEST_F(ChoiceFixture, AnEntryThatCannotBeLoadedWritesNothingAndSaysWhy) {
    choose({store::new_entry_id(), false, false, false});
    EXPECT_EQ(steps, (std::vector<std::string>{"focus", "failed"}));
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(test::raw_text(owner.get()), L"before");

    // A closed store: the program is ending, and its end names the choice.
    ASSERT_TRUE(store::close(*context.store));
    failure.clear();
    choose({history_id, false, false, false});
    EXPECT_EQ(steps, (std::vector<std::string>{"focus"}));
    EXPECT_EQ(test::raw_text(owner.get()), L"before");
}

// The end of the program stops the choices' ledger: a choice made after it
// writes nothing and is handed to the end to be named; one that waits for
// the clipboard when it comes (another program's copy not yet rendered, say)
// writes and pastes nothing once the clipboard is free.
TEST_F(ChoiceFixture, AChoiceTheEndStoppedBeforeItWroteNeverWritesNorPastes) {
    context.ledger = std::make_shared<app::WorkLedger>();
    choose({history_id, false, false, false});
    EXPECT_EQ(steps, (std::vector<std::string>{"focus", "paste", "wake"}));
    EXPECT_FALSE(context.ledger->finishing());
    test::raw_write(owner.get(), {{CF_UNICODETEXT, test::utf16_bytes(L"before")}});

    std::promise<void> focused;
    std::thread chooser;
    steps.clear();
    {
        auto held = clipboard::open_clipboard(owner.get());
        ASSERT_TRUE(held);
        chooser = std::thread([&] {
            carry_out_choice(context, {history_id, false, false, false},
                             {[&] {
                                  steps.push_back("focus");
                                  focused.set_value();
                                  return true;
                              },
                              [&] { steps.push_back("paste"); }, [&] { steps.push_back("wake"); },
                              [&](std::string) { steps.push_back("failed"); }});
        });
        focused.get_future().wait();  // on its way to the clipboard, which waits
        EXPECT_EQ(context.ledger->stop().uncommitted, app::ActionKind::SendToClipboard);
    }
    chooser.join();
    EXPECT_EQ(steps, std::vector<std::string>{"focus"});
    EXPECT_EQ(test::raw_text(owner.get()), L"before");
    EXPECT_TRUE(context.ledger->take_dropped().empty());

    choose({history_id, false, false, false});
    EXPECT_EQ(steps, std::vector<std::string>{"focus"});
    EXPECT_EQ(test::raw_text(owner.get()), L"before");
    EXPECT_EQ(context.ledger->take_dropped(), std::vector{app::ActionKind::SendToClipboard}) << "for the end to name";
}

// Another thread of ours may hold the clipboard for good (the capture
// reading a copy whose owner never renders it): a choice waiting for it
// gives up when the end stops the ledger, so that the hot-key thread ends
// with its window and the save does not wait for it.
TEST_F(ChoiceFixture, AChoiceWaitingForAClipboardHeldForGoodGivesUpWhenTheEndStopsIt) {
    context.ledger = std::make_shared<app::WorkLedger>();
    std::promise<void> focused, ended;
    std::thread chooser;
    {
        auto held = clipboard::open_clipboard(owner.get());
        ASSERT_TRUE(held);
        chooser = std::thread([&] {
            carry_out_choice(context, {history_id, false, false, false},
                             {[&] {
                                  focused.set_value();
                                  return true;
                              },
                              [&] { steps.push_back("paste"); }, [&] { steps.push_back("wake"); },
                              [&](std::string) { steps.push_back("failed"); }});
            ended.set_value();
        });
        focused.get_future().wait();
        EXPECT_EQ(context.ledger->stop().uncommitted, app::ActionKind::SendToClipboard);
        EXPECT_EQ(ended.get_future().wait_for(std::chrono::seconds(3)), std::future_status::ready)
            << "still waiting for the clipboard";
    }
    chooser.join();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(test::raw_text(owner.get()), L"before");
    EXPECT_TRUE(context.ledger->take_dropped().empty()) << "named by the end already";
}

TEST_F(ChoiceFixture, AClipboardThatCannotBeWrittenIsToldAndNothingIsPasted) {
    test::OwnerWindow gone;
    context.clipboard->window = gone.get();
    ::DestroyWindow(gone.get());  // the clipboard cannot be opened for a window that is gone
    choose({history_id, false, false, false});
    EXPECT_EQ(steps, (std::vector<std::string>{"focus", "failed"}));
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(test::raw_text(owner.get()), L"before");
}

}  // namespace
