/*
 * Tests the viewer's label-edit logic without any window. next_label_edit_state is the state
 * machine. selection_after_label_edit picks the selection once an edit finishes. folder_edit_for
 * turns a request and the typed text into a FolderEdit.
 */
#include "viewer/label_edit.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/entry_ids.hpp"

namespace {

using namespace viewer;
using viewer_test::id;
using Event = LabelEditEvent;

// The only moves are Idle to Requested to Editing to Ended to Idle, plus Requested to Ended for an
// edit that never opens. Every other pair gives nullopt, so a stray edit-box event cannot restart
// the cycle or end it out of turn.
TEST(LabelEdit, StatesMoveOnlyAlongTheCycle) {
    const struct {
        uint8_t state;
        Event event;
        std::optional<uint8_t> next;
    } cases[] = {
        {kLabelEditIdle, Event::Request, kLabelEditRequested},
        {kLabelEditRequested, Event::TreeOpens, kLabelEditEditing},
        {kLabelEditEditing, Event::End, kLabelEditEnded},
        {kLabelEditRequested, Event::End, kLabelEditEnded},  // refused or failed to begin
        {kLabelEditEnded, Event::Finish, kLabelEditIdle},
        // A click on a label, or a second request, while idle or busy.
        {kLabelEditIdle, Event::TreeOpens, std::nullopt},
        {kLabelEditEditing, Event::TreeOpens, std::nullopt},
        {kLabelEditRequested, Event::Request, std::nullopt},
        {kLabelEditEditing, Event::Request, std::nullopt},
        {kLabelEditEnded, Event::Request, std::nullopt},
        // An edit box that closes again after the end drops its text.
        {kLabelEditEnded, Event::End, std::nullopt},
        {kLabelEditIdle, Event::End, std::nullopt},
        {kLabelEditEditing, Event::Finish, std::nullopt},
        {kLabelEditIdle, Event::Finish, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("state {} event {}", c.state, static_cast<int>(c.event)));
        EXPECT_EQ(next_label_edit_state(c.state, c.event), c.next);
    }
}

// Order of preference: first the node clicked during the edit, then the deferred tree's own
// selection, then the selection from before. A candidate that is none or not in the tree is passed
// over. When no candidate is left, the history root is chosen.
TEST(LabelEdit, TheSelectionAfterwardsIsTheFirstCandidateStillInTheTree) {
    const NodeKey none = NodeKey::none(), history = NodeKey::history_root();
    const NodeKey during = NodeKey::pinned_folder(id(1)), deferred = NodeKey::history_group(2),
                  before = NodeKey::pinned_folder(id(3)), gone = NodeKey::pinned_folder(id(9));
    // Every key counts as present except gone.
    const auto in_tree = [&](const NodeKey& key) { return !(key == gone); };
    const struct {
        const char* name;
        NodeKey during;
        std::optional<NodeKey> deferred;
        NodeKey before;
        NodeKey chosen;
    } cases[] = {
        {"the user's click during the edit", during, deferred, before, during},
        {"no click: the new tree's own selection", none, deferred, before, deferred},
        {"no new tree: the selection before", none, std::nullopt, before, before},
        {"a clicked node that is gone", gone, deferred, before, deferred},
        {"every candidate gone or none", gone, none, gone, history},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selection_after_label_edit(c.during, c.deferred, c.before, in_tree), c.chosen);
    }
}

// Prints parents and folders as the id's last byte, so expectations can use the numbers passed to
// id.
std::string describe(const std::optional<FolderEdit>& edit) {
    if (!edit) return "nothing";
    if (const auto* create = std::get_if<folder_edit::Create>(&*edit))
        return fmt::format("create '{}' in {}", create->name,
                           create->parent ? std::to_string(create->parent->bytes[15]) : "top");
    if (const auto* rename = std::get_if<folder_edit::Rename>(&*edit))
        return fmt::format("rename {} to '{}'", rename->folder.bytes[15], rename->name);
    return "delete";
}

// Text is trimmed of spaces, tabs and ideographic spaces. Text that is empty after trimming, or
// nullopt from Esc, gives no edit. The placeholder label passes through unchanged as the name of a
// create.
TEST(LabelEdit, TheTypedTextBecomesAFolderEdit) {
    using Tag = FolderLabelEdit::Tag;
    const struct {
        FolderLabelEdit request;
        std::optional<std::string> text;
        std::string edit;
    } cases[] = {
        {{Tag::CreateTopLevel, {}}, kNewFolderLabel, "create '新しいフォルダ' in top"},
        {{Tag::CreateInFolder, id(4)}, " Work\t", "create 'Work' in 4"},
        {{Tag::Rename, id(5)}, "\u3000名前\u3000", "rename 5 to '名前'"},
        {{Tag::Rename, id(5)}, "\u3000", "nothing"},
        {{Tag::CreateTopLevel, {}}, "", "nothing"},
        {{Tag::CreateInFolder, id(4)}, std::nullopt, "nothing"},  // Esc
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        EXPECT_EQ(describe(folder_edit_for({c.request, c.text})), c.edit);
    }
}

}  // namespace
