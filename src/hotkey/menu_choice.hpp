#pragma once

#include <functional>
#include <memory>
#include <string>

#include "clipboard/clipboard_window.hpp"
#include "config/shared_config.hpp"
#include "runtime/work_ledger.hpp"
#include "store/entry_id.hpp"
#include "store/store.hpp"

// Carrying out the entry chosen in the pop-up menu: the keyboard given back
// to the window the menu was opened over, the entry loaded through the
// store, cut to its text while Ctrl was held, written to the clipboard as the
// viewer's send writes it (a pinned item's "%d" and "%t" expanded), and
// pasted there.
namespace hotkey {

struct ChoiceContext {
    std::shared_ptr<store::Store> store;
    std::shared_ptr<config::SharedConfig> config;
    std::shared_ptr<clipboard::ClipboardWindow> clipboard;
    // The choice as the end of the program sees it: a send to the clipboard
    // that begins when the entry is chosen and makes its first lasting
    // change when it writes (the paste follows the write).
    std::shared_ptr<app::WorkLedger> ledger;
};

struct ChosenEntry {
    store::EntryId id;
    bool pinned = false;
    bool ctrl = false;   // held when the menu closed: text only
    bool shift = false;  // held when the menu closed: no paste
};

// The steps around the write that touch windows.
struct ChoiceSteps {
    std::function<bool()> restore_focus;  // whether the window came back to the front
    std::function<void()> auto_paste;
    std::function<void()> wake;
    // Tells the user why nothing was written, as a failed send from the
    // viewer does; the detail is the store's or the clipboard's error text.
    std::function<void(std::string detail)> failed;
};

// Failures go to standard error and to `failed`. Once the program has begun
// to end (the ledger stopped, the store closed), a choice that has not
// written yet writes and pastes nothing and says nothing more: the end
// names it.
void carry_out_choice(const ChoiceContext& context, const ChosenEntry& chosen, const ChoiceSteps& steps);

}  // namespace hotkey
