#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <windows.h>
#include <commctrl.h>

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
// still on its way is dropped. A long text goes into the text box a piece
// at a time while the box is hidden, the empty picture area in its place:
// with nothing waiting at once, otherwise with timer 5, after what waits.
// The box is shown once it holds the whole text.
void set_preview_text(HWND window, std::string_view text, bool placeholder);

// Timer 5: gives the text box more of a long text, at least one piece a
// turn unless a key or a click waits, and more while nothing waits.
void fill_preview_text(HWND window, ViewerState& state);

// Gives the text box the whole of a long text now: someone reads it or
// reaches for it.
void finish_preview_text(HWND window, ViewerState& state);

// Gives the text box another size or font by `change`. Wine's box lays out
// its whole text again then, in one call: seconds for a long paragraph, and
// with its lines' widths only guessed at. So a text that went in a piece at
// a time is taken out first and goes in again the same way, the box hidden
// until it holds the whole.
void change_text_box(HWND window, const std::function<void()>& change);

// Whoever reads the text preview, or reaches for it with the mouse, the
// wheel or the focus, finds the whole text in it. Reference data: the viewer.
inline constexpr UINT_PTR kPreviewFillSubclassId = 5;
LRESULT CALLBACK preview_fill_subclass_proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                            DWORD_PTR viewer) noexcept;

// Draws what the preview area needs drawn, now: the text box or the empty
// picture area, whichever shows.
void paint_preview_now(HWND window);

// Timer 4: asks for the picture again when the area has grown beyond the
// bitmap; a smaller area is served by drawing the bitmap smaller.
void relayout_preview_image(HWND window, ViewerState& state);

}  // namespace viewer
