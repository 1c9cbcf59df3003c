#pragma once

// Drives a real settings dialog the way a person would, and reads it back.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include <commctrl.h>

#include "config/config.hpp"
#include "settings/apply_result.hpp"
#include "support/wait.hpp"

namespace settings_test {

// The application's side as the dialog sees it: records what apply received
// and answers with `answer`; close destroys the dialog, as the application's
// close does.
struct FakeHost {
    std::vector<std::pair<config::Config, config::Config>> applied;
    settings::ApplyResult answer;
    std::function<void()> during_apply;  // runs inside apply, before it answers
    int closes = 0;
    HWND dialog = nullptr;

    settings::SettingsHost host();
};

// Dispatches this thread's messages (through the settings dialog's step of
// the message loop) until `done` holds or a generous time has passed.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = test::kDeadline);
// Dispatches what is queued now.
void pump();

HWND page(HWND dialog, int index);
HWND item(HWND dialog, int page_index, int id);

std::string text_of(HWND window);
std::string status_text(HWND dialog);
int selected_tab(HWND dialog);
std::string tab_text(HWND dialog, int index);
int visible_page(HWND dialog);  // -1 when none or more than one

// What a person does: type into an edit (the whole text), click a button or
// check box, pick a combo entry, select a list row, press OK or キャンセル.
void type(HWND dialog, int page_index, int id, std::string_view text);
void click(HWND dialog, int page_index, int id);
void choose(HWND dialog, int page_index, int id, int index);
void select_row(HWND dialog, int page_index, int list_id, int row);
void press(HWND dialog, int id);
bool is_checked(HWND dialog, int page_index, int id);
bool is_enabled(HWND dialog, int page_index, int id);

// The list's rows, as their cells' texts, and the selected row (-1 for none).
std::vector<std::vector<std::string>> list_rows(HWND dialog, int page_index, int list_id);
int selected_row(HWND dialog, int page_index, int list_id);

}  // namespace settings_test
