#pragma once

// Keys typed as another program types them (SendInput without the program's
// tag), so that the keyboard hook counts them and Windows fires hot keys.

#include <initializer_list>
#include <vector>

#include <windows.h>

namespace test {

// Presses the keys in order and releases them in reverse order.
void type(std::initializer_list<WORD> keys);

// The modifiers held, the key pressed and repeated `repeats` times more (as
// a held key repeats), then everything let go.
void type_held(std::initializer_list<WORD> modifiers, WORD key, int repeats);

// The keys pressed in order, and let go in reverse order where the keyboard
// hook does not see them: tagged as the program's own keystrokes, as a key
// let go on the secure desktop is for a hook (Windows' own key state has it
// let go all the same).
void press(const std::vector<WORD>& keys);
void release_unseen(const std::vector<WORD>& keys);

}  // namespace test
