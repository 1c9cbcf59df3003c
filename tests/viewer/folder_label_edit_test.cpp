// Pinned folders created and renamed by editing a tree label in place, with
// the real viewer.
#include "viewer/folder_label_edit.hpp"

#include <fmt/format.h>

#include "edit_fixture.hpp"
#include "store/store_test_helpers.hpp"
#include "store_host.hpp"
#include "support/client_picture.hpp"
#include "support/wait.hpp"
#include "utf/wide.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/tree_model.hpp"

namespace {

using store_test::folder;
using store_test::id;
using store_test::item;
using viewer::FolderLabelEdit;
using viewer::NodeKey;
using viewer_test::tree_labels;
using Tag = FolderLabelEdit::Tag;

// Puts folder edits into words. A null parent means the top level, and any alternative other than
// create and rename counts as a delete.
std::string describe(const viewer::FolderEdit& edit) {
    if (const auto* create = std::get_if<viewer::folder_edit::Create>(&edit))
        return fmt::format("create '{}' in {}", create->name, create->parent ? create->parent->text() : "top");
    if (const auto* rename = std::get_if<viewer::folder_edit::Rename>(&edit))
        return fmt::format("rename {} to '{}'", rename->folder.text(), rename->name);
    return "delete";
}

// Records the selections and folder edits only.
struct RecordingHost : viewer_test::FakeHost {
    // The wake and the show log nothing here, so calls holds only the selections and folder edits
    // these tests look for.
    void process_pending(HWND) override {}
    void viewer_shown(HWND) override {}
    // Logs each edit in full through describe above, not as FakeHost's "other".
    void submit_folder_edit(HWND, const viewer::FolderEdit& edit) override { calls.push_back(describe(edit)); }
};

// Enter and Esc as the message loop's dialog navigation hands them on.
void press(HWND window, int command) { ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0); }

void type_label(HWND tree, std::string_view text) {
    // TVM_GETEDITCONTROL gives the tree's open label edit box, or null when none is open. A failed
    // ASSERT then ends only this helper, not the test.
    HWND edit = reinterpret_cast<HWND>(::SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0));
    ASSERT_TRUE(edit) << "the edit box is open";
    ::SetWindowTextW(edit, utf::widen(text).c_str());
}

// The labels, other than the edited item's, that the tree draws without
// their text: in the tree's own picture their rectangle is of one colour.
std::vector<std::string> unwritten_labels(HWND tree, HTREEITEM edited) {
    // The tree's client area as drawn, captured once before the walk.
    const test::ClientPicture picture(tree);
    std::vector<std::string> unwritten;
    // Walks the visible items only, in the order they are shown.
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextVisible(tree, item)) {
        RECT r{};
        // TRUE asks for the rectangle of the label text alone. Items with no rectangle, and the
        // edited item, are skipped.
        if (item == edited || !TreeView_GetItemRect(tree, item, &r, TRUE)) continue;
        if (!picture.has_ink(r)) unwritten.push_back(viewer::tree_item_text(tree, item));
    }
    return unwritten;
}

// Fixture over RecordingHost whose tree the tests fill by hand through show.
class FolderLabelEditTest : public viewer_test::EditFixture<RecordingHost> {
protected:
    // Top level: 仕事 [古い], an item; the history root has `entries`.
    std::vector<viewer::TreeNode> nodes(uint64_t entries) {
        // history_count is set to the same count that build_tree receives for the history root.
        state->history_count = entries;
        // Item 3 gets no tree node: kTree shows only folders under the pinned root.
        return viewer::build_tree(entries, {}, {folder(1, "仕事", {folder(2, "古い")}), item(3)});
    }
    void show(const std::vector<viewer::TreeNode>& tree_nodes, const NodeKey& selected) {
        // filling_tree is raised only while fill_tree runs.
        state->filling_tree = true;
        viewer::fill_tree(*state, tree, tree_nodes, selected);
        state->filling_tree = false;
    }
    // Pumps messages until the posted end of the edit has run and the state is idle. Returns false
    // if pump_until stops first.
    bool finished() { return test::pump_until([&] { return state->label_edit_state == viewer::kLabelEditIdle; }); }
};

// The tree before and after every edit: the history root with 4 entries, the pinned root, and 仕事
// with 古い under it.
const std::vector<std::string> kTree{"履歴 (4)", "ピン留め", "  仕事", "    古い"};

// The edit opens with the tree unchanged, apart from a placeholder row when creating. The key
// press ends the edit at once. Only after the posted finish has run does the host see the trimmed
// name and the tree return to kTree. Esc, or a name trimmed to nothing such as a lone ideographic
// space, sends no edit.
TEST_F(FolderLabelEditTest, EndingTheEditHandsOnTheTrimmedNameAndRestoresTheTree) {
    const struct {
        const char* name;
        FolderLabelEdit request;
        std::vector<std::string> while_editing;
        std::optional<std::string> typed;  // none: Enter without typing
        int key;
        std::vector<std::string> calls;
    } cases[] = {
        {"a new folder, Enter without typing", {Tag::CreateTopLevel, {}},
         {"履歴 (4)", "ピン留め", "  仕事", "    古い", "  新しいフォルダ"}, std::nullopt, IDOK,
         {"create '新しいフォルダ' in top"}},
        {"a new sub-folder, typed with spaces", {Tag::CreateInFolder, id(1)},
         {"履歴 (4)", "ピン留め", "  仕事", "    古い", "    新しいフォルダ"}, " Work\t", IDOK,
         {"create 'Work' in " + id(1).text()}},
        {"Esc on a new folder", {Tag::CreateTopLevel, {}},
         {"履歴 (4)", "ピン留め", "  仕事", "    古い", "  新しいフォルダ"}, "typed", IDCANCEL, {}},
        {"a rename", {Tag::Rename, id(2)}, kTree, "\u3000過去\u3000", IDOK, {"rename " + id(2).text() + " to '過去'"}},
        {"a rename to an ideographic space", {Tag::Rename, id(2)}, kTree, "\u3000", IDOK, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fill with 古い selected and an empty log.
        show(nodes(4), NodeKey::pinned_folder(id(2)));
        host->calls.clear();
        viewer::begin_folder_label_edit(window, *state, c.request);
        EXPECT_EQ(state->label_edit_state, viewer::kLabelEditEditing);
        EXPECT_EQ(tree_labels(tree), c.while_editing);
        // A create edits the placeholder item, while a rename edits the folder's own item, found
        // through its key.
        const HTREEITEM edited = state->new_folder_item
                                     ? state->new_folder_item
                                     : *viewer::find_tree_item_from_root(*state, tree, NodeKey::pinned_folder(c.request.id));
        // Catches any other label being drawn blank while the edit box is open.
        EXPECT_EQ(unwritten_labels(tree, edited), std::vector<std::string>{}) << "only the edited label changes";
        if (c.typed) type_label(tree, *c.typed);

        press(window, c.key);
        // Still Ended right after the key press, because the finish has only been posted, not run.
        EXPECT_EQ(state->label_edit_state, viewer::kLabelEditEnded);
        EXPECT_TRUE(finished());
        EXPECT_EQ(host->calls, c.calls);
        EXPECT_EQ(tree_labels(tree), kTree) << "rebuilt from the model, the new-folder item gone";
        // The selection from before the edit comes back however the edit ended.
        EXPECT_EQ(viewer::selected_tree_key(*state, tree), NodeKey::pinned_folder(id(2)));
    }
}

// While the edit is open, a newly deferred tree is held back and a user's click on the tree is not
// reported. Once the edit finishes, the deferred tree with 9 entries is filled in. The clicked
// pinned root wins over the deferred tree's own selection, and that selection is reported before
// the create.
TEST_F(FolderLabelEditTest, ATreeThatArrivesWhileTypingWaitsAndTheUsersClickIsKept) {
    show(nodes(4), NodeKey::pinned_folder(id(2)));
    viewer::begin_folder_label_edit(window, *state, {Tag::CreateInFolder, id(1)});
    ASSERT_EQ(state->label_edit_state, viewer::kLabelEditEditing);

    // A capture refreshes the history meanwhile: the tree is left alone.
    *state->deferred_tree.use() = viewer::DeferredTree{nodes(9), NodeKey::pinned_folder(id(2))};
    // The history root still shows 4, so the deferred tree has not been applied.
    EXPECT_EQ(tree_labels(tree).front(), "履歴 (4)");
    // The user clicks the pinned root: the tree tells of it while the edit
    // is still open (its edit box closes as focus moves).
    const auto root = viewer::find_tree_item_from_root(*state, tree, NodeKey::pinned_root());
    ASSERT_TRUE(root);
    // A hand-built mouse selection change, shaped like the notification the tree sends.
    NMTREEVIEWW click{};
    click.hdr = {tree, viewer::IDC_VIEWER_TREE, TVN_SELCHANGEDW};
    click.action = TVC_BYMOUSE;
    click.itemNew.hItem = *root;
    click.itemNew.lParam = 1;  // the pinned root's place in the key table
    ::SendMessageW(window, WM_NOTIFY, viewer::IDC_VIEWER_TREE, reinterpret_cast<LPARAM>(&click));
    EXPECT_TRUE(host->calls.empty()) << "no selection reaches the application during the edit";

    type_label(tree, "新");
    press(window, IDOK);
    EXPECT_TRUE(finished());
    EXPECT_EQ(tree_labels(tree), (std::vector<std::string>{"履歴 (9)", "ピン留め", "  仕事", "    古い"}));
    EXPECT_EQ(viewer::selected_tree_key(*state, tree), NodeKey::pinned_root());
    // The held-back selection reaches the host first, then the new folder.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"node_selected pinned", "create '新' in " + id(1).text()}));
}

// Replaces posting the end-of-edit message and fails every time.
BOOL WINAPI failing_post(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A failed post would leave the edit ended for the rest of the run, refusing
// every later edit, dialog, menu and drag: the edit is finished at once then.
TEST_F(FolderLabelEditTest, AnEditWhoseEndCannotBePostedIsFinishedAtOnce) {
    show(nodes(4), NodeKey::history_root());
    // std::exchange swaps in the failing post and keeps the usual one. It is put back right after
    // the key press so later steps post normally.
    const auto normal = std::exchange(viewer::post_label_edit_done, &failing_post);
    viewer::begin_folder_label_edit(window, *state, {Tag::CreateTopLevel, {}});
    ASSERT_EQ(state->label_edit_state, viewer::kLabelEditEditing);
    type_label(tree, "直ちに");
    press(window, IDOK);
    viewer::post_label_edit_done = normal;

    // The edit finished during the key press itself, with no message pumping.
    EXPECT_EQ(state->label_edit_state, viewer::kLabelEditIdle);
    EXPECT_EQ(host->calls, std::vector<std::string>{"create '直ちに' in top"});
    EXPECT_EQ(tree_labels(tree), kTree);
    EXPECT_EQ(state->new_folder_item, nullptr);
    // The stored edit result is left empty, as a normal finish leaves it.
    EXPECT_FALSE(state->label_edit_result.use()->has_value());

    // The state is idle, so a new request is accepted.
    viewer::begin_folder_label_edit(window, *state, {Tag::Rename, id(1)});
    EXPECT_EQ(state->label_edit_state, viewer::kLabelEditEditing) << "the next edit begins";
    press(window, IDCANCEL);
    EXPECT_TRUE(finished());
}

// A request that cannot open an edit box either stays idle or goes round to idle through
// cancellation, and the host is told nothing.
TEST_F(FolderLabelEditTest, AnEditThatCannotBeginEndsAsCancelled) {
    show(nodes(4), NodeKey::history_root());
    // No folder with id 99 is in the tree.
    viewer::begin_folder_label_edit(window, *state, {Tag::Rename, id(99)});
    EXPECT_EQ(state->label_edit_state, viewer::kLabelEditIdle) << "a folder not in the tree: nothing begins";
    state->menu_open = true;
    viewer::begin_folder_label_edit(window, *state, {Tag::CreateTopLevel, {}});
    EXPECT_EQ(state->label_edit_state, viewer::kLabelEditIdle) << "refused while a menu is open";
    state->menu_open = false;

    // A tree that no longer edits labels: the new-folder item goes again.
    ::SetWindowLongPtrW(tree, GWL_STYLE, ::GetWindowLongPtrW(tree, GWL_STYLE) & ~TVS_EDITLABELS);
    viewer::begin_folder_label_edit(window, *state, {Tag::CreateTopLevel, {}});
    EXPECT_TRUE(finished());
    EXPECT_EQ(tree_labels(tree), kTree);
    // front() is streamed only when the expectation fails, which is when calls is not empty.
    EXPECT_TRUE(host->calls.empty()) << host->calls.front();
}

// With the real store: a folder made through the label edit, then renamed
// with F2, is what pinned.toml and the tree hold.
class StoreLabelEditTest : public viewer_test::EditFixture<viewer_test::StoreHost> {};

// StoreHost sends the edits to a real store under host->dir, and refresh first fills the viewer
// from the empty store. Enter without typing keeps the placeholder name as the folder's title. F2
// then renames the folder, trimming the name's spaces, and the folder stays selected.
TEST_F(StoreLabelEditTest, AFolderIsCreatedAndRenamedInPlace) {
    host->refresh(window);
    ASSERT_EQ(tree_labels(tree), (std::vector<std::string>{"履歴 (0)", "ピン留め"}));
    viewer::begin_folder_label_edit(window, *state, {Tag::CreateTopLevel, {}});
    press(window, IDOK);
    ASSERT_TRUE(test::pump_until([&] { return state->label_edit_state == viewer::kLabelEditIdle; }));
    EXPECT_EQ(host->failures(), std::vector<std::string>{});
    auto pinned = host->pinned();
    ASSERT_EQ(pinned.size(), 1u);
    ASSERT_TRUE(pinned[0].is_folder());
    EXPECT_EQ(pinned[0].folder()->title, "新しいフォルダ");
    EXPECT_EQ(tree_labels(tree), (std::vector<std::string>{"履歴 (0)", "ピン留め", "  新しいフォルダ"}));

    // F2 on the selected folder.
    const auto folder_item = viewer::find_tree_item_from_root(*state, tree, NodeKey::pinned_folder(pinned[0].id()));
    ASSERT_TRUE(folder_item);
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(*folder_item));
    ::SetFocus(tree);
    ::SendMessageW(tree, WM_KEYDOWN, VK_F2, 0);
    // F2 on the focused tree opens the rename edit before SendMessageW returns.
    ASSERT_EQ(state->label_edit_state, viewer::kLabelEditEditing);
    type_label(tree, "\u3000仕事 ");
    press(window, IDOK);
    ASSERT_TRUE(test::pump_until([&] { return state->label_edit_state == viewer::kLabelEditIdle; }));
    EXPECT_EQ(host->failures(), std::vector<std::string>{});
    pinned = host->pinned();
    ASSERT_EQ(pinned.size(), 1u);
    EXPECT_EQ(pinned[0].folder()->title, "仕事");
    EXPECT_EQ(tree_labels(tree), (std::vector<std::string>{"履歴 (0)", "ピン留め", "  仕事"}));
    EXPECT_EQ(viewer::selected_tree_key(*state, tree), NodeKey::pinned_folder(pinned[0].id()));
    // The store has written its pinned file.
    EXPECT_TRUE(std::filesystem::exists(host->dir / "pinned.toml"));
}

}  // namespace
