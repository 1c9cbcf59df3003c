// Which rows each viewer command applies to, and the one request it becomes.
#include "app/list_requests.hpp"

#include <gtest/gtest.h>

#include "store/store_test_helpers.hpp"

namespace {

namespace la = viewer::list_action;
using ops::EntrySource;
using store_test::id;
using viewer::RowKey;
using viewer::RowKind;

// One row of each kind the table needs: a history entry, a pinned item, and a pinned folder
// (folder flag set). id 9 is the folder things are pinned or moved into.
const RowKey history_row{RowKind::History, false, id(1)};
const RowKey pinned_item{RowKind::Pinned, false, id(2)};
const RowKey pinned_folder{RowKind::Pinned, true, id(3)};
const store::OptionalFolder into_folder = id(9);

TEST(ListActionRequest, TheConditionTable) {
    // A place inside folder 9, just before entry 8; the MoveTo drops use it.
    const ops::PinnedPosition before{into_folder, id(8)};
    struct Case {
        const char* name;
        RowKey row;
        viewer::ListAction action;
        bool searching;
        std::optional<ops::OpRequest> request;
    };
    // In this table, searching refuses the moves that depend on place in the list (MoveTo drops
    // and MoveUpDown) and lets Send, PinInto, MoveInto and ConvertText through. Folder rows get no
    // request for content actions. Deleting a folder row, renaming, and a row of kind None also
    // get none. MoveUpDown{0} maps to Up and {1} to Down.
    const Case cases[] = {
        {"send a history entry", history_row, la::Send{}, false, ops::SendEntry{EntrySource::History, id(1)}},
        {"send a pinned item, also while searching", pinned_item, la::Send{}, true,
         ops::SendEntry{EntrySource::Pinned, id(2)}},
        {"send a folder", pinned_folder, la::Send{}, false, std::nullopt},
        {"text only", pinned_item, la::SendTextOnly{}, false, ops::SendEntryAsText{EntrySource::Pinned, id(2)}},
        {"text only of a folder", pinned_folder, la::SendTextOnly{}, false, std::nullopt},
        {"pin a history entry", history_row, la::PinInto{into_folder}, true, ops::PinEntry{into_folder, id(1)}},
        {"pin a pinned item", pinned_item, la::PinInto{into_folder}, false, std::nullopt},
        {"move a pinned folder from the menu, also while searching", pinned_folder, la::MoveInto{into_folder}, true,
         ops::MovePinnedNode{into_folder, std::nullopt, id(3)}},
        {"move a history entry", history_row, la::MoveInto{into_folder}, false, std::nullopt},
        {"drop a pinned item before another", pinned_item, la::MoveTo{before}, false,
         ops::MovePinnedNode{into_folder, id(8), id(2)}},
        {"drop while searching", pinned_item, la::MoveTo{before}, true, std::nullopt},
        {"drop a history entry", history_row, la::MoveTo{}, false, std::nullopt},
        {"up", pinned_folder, la::MoveUpDown{0}, false, ops::ShiftPinnedNode{store::MoveDirection::Up, id(3)}},
        {"down", pinned_item, la::MoveUpDown{1}, false, ops::ShiftPinnedNode{store::MoveDirection::Down, id(2)}},
        {"down while searching", pinned_item, la::MoveUpDown{1}, true, std::nullopt},
        {"reorder the history", history_row, la::MoveUpDown{0}, false, std::nullopt},
        {"open a picture", history_row, la::OpenImage{}, false, ops::OpenImageFile{EntrySource::History, id(1)}},
        {"open a folder", pinned_folder, la::OpenImage{}, false, std::nullopt},
        {"export a picture", pinned_item, la::ExportImage{}, false, ops::ShowImageInFolder{EntrySource::Pinned, id(2)}},
        {"convert", history_row, la::ConvertText{text::TextTool::WordBreak}, true,
         ops::ApplyTextTool{EntrySource::History, text::TextTool::WordBreak, id(1)}},
        {"convert a folder", pinned_folder, la::ConvertText{text::TextTool::Quote}, false, std::nullopt},
        {"delete", pinned_item, la::Delete{}, false, ops::DeleteItem{EntrySource::Pinned, id(2)}},
        {"delete a folder row (the viewer asks first and edits the tree)", pinned_folder, la::Delete{}, false,
         std::nullopt},
        {"rename (the viewer's own dialog)", pinned_item, la::Rename{}, false, std::nullopt},
        {"a row of no kind", RowKey{RowKind::None, false, id(4)}, la::Send{}, false, std::nullopt},
    };
    // SCOPED_TRACE puts the case's name on any failure inside the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::list_action_request(c.row, c.action, c.searching), c.request);
    }
}

// History rows may be dragged whether or not a search is on, and so may a pinned folder outside a
// search. A pinned item during a search is refused, and so is a default RowKey.
TEST(ListActionRequest, WhatMayBeDragged) {
    EXPECT_TRUE(app::row_can_be_dragged(history_row, false));
    EXPECT_TRUE(app::row_can_be_dragged(history_row, true));
    EXPECT_TRUE(app::row_can_be_dragged(pinned_folder, false));
    EXPECT_FALSE(app::row_can_be_dragged(pinned_item, true));
    EXPECT_FALSE(app::row_can_be_dragged(RowKey{}, false));
}

TEST(ListActionRequest, FolderEditsAndMenuCommands) {
    namespace fe = viewer::folder_edit;
    // Each folder edit maps to its pinned-folder request. Names pass through as given: the empty
    // name, and the spaces around " 仕事 ".
    EXPECT_EQ(app::folder_edit_request(fe::Delete{id(3)}), ops::OpRequest(ops::DeleteItem{EntrySource::Pinned, id(3)}));
    EXPECT_EQ(app::folder_edit_request(fe::Create{"", into_folder}),
              ops::OpRequest(ops::CreatePinnedFolder{"", into_folder}));
    EXPECT_EQ(app::folder_edit_request(fe::Rename{" 仕事 ", id(3)}),
              ops::OpRequest(ops::RenamePinnedFolder{" 仕事 ", id(3)}));

    using viewer::ViewerMenuCommand;
    // Each data command maps to one request. The always-on-top switch gives none, as the last
    // check shows.
    EXPECT_EQ(app::menu_command_request(ViewerMenuCommand::ClearHistory), ops::OpRequest(ops::ClearAllHistory{}));
    EXPECT_EQ(app::menu_command_request(ViewerMenuCommand::ClearClipboard), ops::OpRequest(ops::WipeClipboard{}));
    EXPECT_EQ(app::menu_command_request(ViewerMenuCommand::DataCheck), ops::OpRequest(ops::ScanData{}));
    EXPECT_EQ(app::menu_command_request(ViewerMenuCommand::ToggleAlwaysOnTop), std::nullopt);
}

}  // namespace
