#pragma once

// Every key event of the desktop, the program's own tagged keystrokes
// included (the mask among them), as a keyboard hook of the test's own sees
// them: hooks set later are called first, so it sees a key before the
// program's hook holds it back.

#include <cstdint>

#include "hotkey/keyboard_hook.hpp"

namespace test {

class KeyRecorder {
public:
    KeyRecorder();  // its hook is set once this returns
    ~KeyRecorder();
    KeyRecorder(const KeyRecorder&) = delete;
    KeyRecorder& operator=(const KeyRecorder&) = delete;

    // Sends a tagged key of its own and waits until it has come through:
    // every key sent before it has been seen by then.
    bool caught_up();
    // How often the key was pressed so far.
    size_t presses(uint32_t virtual_key) const;

private:
    hotkey::KeyHookThread hook_;
};

}  // namespace test
