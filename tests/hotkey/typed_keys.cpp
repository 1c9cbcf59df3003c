/*
 * Builds keyboard INPUT records and sends them with one SendInput call, checking that every record
 * was taken. Untagged records reach the keyboard hook. release_unseen tags its key-ups with
 * SYNTHETIC_INPUT_TAG in dwExtraInfo, so they count as the program's own keystrokes.
 */
#include "hotkey/typed_keys.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "hotkey/paste_keys.hpp"

namespace test {

namespace {

INPUT key_input(WORD key, bool up, ULONG_PTR tag = 0) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    input.ki.dwExtraInfo = tag;
    return input;
}

void send(const std::vector<INPUT>& inputs) {
    // SendInput takes a non-const pointer, hence the cast; it returns how many records it
    // inserted.
    EXPECT_EQ(::SendInput(static_cast<UINT>(inputs.size()), const_cast<INPUT*>(inputs.data()), sizeof(INPUT)),
              inputs.size());
}

}  // namespace

void type(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) inputs.push_back(key_input(key, false));
    // Walks the list backwards by decrementing before reading, so the last key pressed is the
    // first let go.
    for (auto it = keys.end(); it != keys.begin();) inputs.push_back(key_input(*--it, true));
    send(inputs);
}

void type_held(std::initializer_list<WORD> modifiers, WORD key, int repeats) {
    std::vector<INPUT> inputs;
    for (WORD modifier : modifiers) inputs.push_back(key_input(modifier, false));
    // Gives repeats + 1 key-downs in all, the first press and its repeats; for example, 2 repeats
    // give 3 downs and then one up.
    for (int i = 0; i <= repeats; ++i) inputs.push_back(key_input(key, false));
    inputs.push_back(key_input(key, true));
    for (auto it = modifiers.end(); it != modifiers.begin();) inputs.push_back(key_input(*--it, true));
    send(inputs);
}

void press(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) inputs.push_back(key_input(key, false));
    send(inputs);
}

void release_unseen(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        inputs.push_back(key_input(*it, true, hotkey::SYNTHETIC_INPUT_TAG));
    }
    send(inputs);
}

}  // namespace test
