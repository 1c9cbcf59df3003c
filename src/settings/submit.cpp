/*
 * Runs the OK button of the settings dialog. It reads the pages and stops at the entries
 * read_pages reports, then hands the opening settings and the edited ones to the apply callback
 * held in the dialog state, and acts on its outcome. The `applying` flag blocks a second submit
 * while the callback runs, and it is cleared on every path, including an exception. The state is
 * looked up again through state_of after the call, and the pointer taken before the call is not
 * used after it. show_validation_issues turns an issue list into status text, a page, a filter row
 * and a focus.
 */
#include "settings/submit.hpp"

#include "settings/dialog_controls.hpp"
#include "settings/dialog_ids.h"
#include "settings/filter_lists.hpp"
#include "settings/issue_display.hpp"
#include "settings/page_fields.hpp"
#include "settings/settings_dialog.hpp"

namespace settings {
namespace {

void set_status(HWND dialog, std::string_view text) { set_item_text(dialog, IDC_SETTINGS_STATUS, text); }

ApplyResult call_apply(const std::shared_ptr<const SettingsHost::Apply>& apply, const config::Config& initial,
                       const config::Config& edited) {
    // An empty pointer or an empty callback is answered as Busy. Unless a close is pending, the
    // dialog then shows the busy status instead of closing.
    if (!apply || !*apply) return std::unexpected(ApplyError::busy());
    return (*apply)(initial, edited);
}

// An apply that ended by an exception: the dialog must not stay "applying",
// or OK would do nothing and every close would wait for it for ever.
void end_broken_apply(HWND dialog) {
    SettingsDialogState* state = state_of(dialog);
    if (!state) return;
    state->applying = false;
    // A close asked for during the apply is posted now so the window can go, except while shutting
    // down.
    if (state->close_pending && !state->shutting_down) post_close_request(dialog, *state);
}

}  // namespace

void submit_settings(HWND dialog) {
    SettingsDialogState* state = state_of(dialog);
    // OK while an apply runs, or while the dialog closes or shuts down, is ignored, so pressing OK
    // twice starts one apply.
    if (!state || state->applying || state->closing || state->shutting_down) return;
    // The pages and the initial settings are copied out of the state, because the state is only
    // reached again through a fresh state_of after the call.
    const std::vector<HWND> pages = state->pages;
    const config::Config initial = state->initial;
    const auto apply = state->apply;  // kept alive through the call

    // The issues here are the ones read_pages reports itself. They are shown before any apply, and
    // nothing is submitted.
    PagesRead read = read_pages(initial, DialogControls::of(pages), state->format_rows, state->window_rows);
    if (!read.issues.empty()) {
        show_validation_issues(dialog, pages, read.issues);
        return;
    }

    // This is set before the call, so an OK that arrives during it returns at the guard above.
    state->applying = true;
    ApplyResult result;
    try {
        result = call_apply(apply, initial, read.edited);
    } catch (...) {
        end_broken_apply(dialog);
        // The exception goes on after the flag is cleared, and no status is set.
        throw;
    }
    state = state_of(dialog);
    if (!state) return;
    state->applying = false;
    // During shutdown the outcome is dropped, with no status and no close request.
    if (state->shutting_down) return;

    // Success closes the dialog. So does any failure once a close was asked for during the apply,
    // so that close is not lost to an error.
    if (result || state->close_pending) {
        post_close_request(dialog, *state);
        return;
    }
    switch (result.error().kind) {
    case ApplyError::Kind::Invalid:
        show_validation_issues(dialog, pages, result.error().issues);
        break;
    case ApplyError::Kind::Failed:
        set_status(dialog, failed_status_text(result.error().text));
        break;
    case ApplyError::Kind::Busy:
        set_status(dialog, busy_status_text());
        break;
    }
}

void show_validation_issues(HWND dialog, const std::vector<HWND>& pages, const std::vector<ValidationIssue>& issues) {
    const DialogControls controls = DialogControls::of(pages);
    const IssueDisplay display =
        plan_issue_display(issues, [&](int page, int id) { return controls.checked(page, id); });
    set_status(dialog, display.status);
    if (!display.spec) return;
    select_page(dialog, display.spec->page);

    SettingsDialogState* state = state_of(dialog);
    // A page index past the page list gives no page, and then nothing is selected or focused.
    HWND page = display.spec->page < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(display.spec->page)]
                                                                   : nullptr;
    if (!page) return;
    const FilterListSpec* spec = filter_list_of_page(display.spec->page);
    // The row is selected only while it is still below the row count kept in the state. Otherwise
    // only the focus below is set.
    if (spec && display.row && state && *display.row < filter_row_count(*state, *spec)) {
        if (HWND list = ::GetDlgItem(page, spec->list)) {
            // adding_row is true only around the selection and is lowered before load_selected_row
            // fills the row's fields.
            state->adding_row = true;
            select_list_row(list, static_cast<int>(*display.row));
            state->adding_row = false;
            load_selected_row(*state, *spec);
        }
    }
    // Focus comes last, after the page switch and the row load. A control the page lacks is
    // skipped.
    if (HWND control = ::GetDlgItem(page, display.focus)) ::SetFocus(control);
}

}  // namespace settings
