#pragma once

#include <optional>
#include <string_view>

#include <windows.h>

#include "store/store.hpp"
#include "viewer/viewer_state.hpp"

// The preview below the list: the selected entry's text or file list in the
// read-only edit (102), its picture in the image preview (104), or the grey
// placeholder.
namespace viewer {

// After a picture is placed or the area was resized, the area is looked at
// once more this much later (timer 4).
inline constexpr UINT kPreviewLayoutMs = 200;

// Shows the selected entry. `preview_row` is the entry shown now: the same
// entry again does nothing, so a refresh that keeps the selection neither
// rereads the data nor flickers. The store's lock is held only while the
// entry is copied; blob files are read after.
void refresh_preview(HWND window, store::Store& store, std::optional<EntryId>& preview_row,
                     const std::optional<EntryId>& selection);

// Shows a text (a placeholder grey) and forgets the picture, so that one
// still on its way is dropped.
void set_preview_text(HWND window, std::string_view text, bool placeholder);

// Timer 4: asks for the picture again when the area has grown beyond the
// bitmap; a smaller area is served by drawing the bitmap smaller.
void relayout_preview_image(HWND window, ViewerState& state);

}  // namespace viewer
