#pragma once

#include <expected>

#include <windows.h>

#include "viewer/layout.hpp"
#include "viewer/search_progress.hpp"
#include "win/system_error.hpp"

// How the viewer tells that a search is still reading: "検索中…" beside the
// search box, and an empty list that says whether the search found nothing
// or is still reading.
namespace viewer {

// The mark (hidden) as a child of the viewer, in the viewer's font.
std::expected<void, win::SystemError> create_search_mark(HWND window, HFONT font);

// What the list now shows of a search: the mark shows while it reads.
void show_search_progress(HWND window, SearchProgress progress);

// Moves the search box, and the mark while it shows, into the search row.
void layout_search_row(HWND window, const Rect& row);

// WM_PAINT of an empty list that has something to say; false when the list
// paints itself.
bool paint_empty_list(HWND list);

}  // namespace viewer
