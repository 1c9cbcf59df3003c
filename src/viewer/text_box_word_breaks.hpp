#pragma once

#include <windows.h>

namespace viewer {

// The text box's word-break procedure (EM_SETWORDBREAKPROC): the breaks the
// box's own would find (Uniscribe's: after blanks, between East Asian
// characters, never inside a word), found near the place asked about.
// Wine's own analyses the whole text again after every change, which a long
// text given in pieces paid for once a piece. Set while the box is empty:
// setting it lays the whole text out again.
int CALLBACK text_box_word_break(LPWSTR line, int index, int count, int action) noexcept;

}  // namespace viewer
