#pragma once

#include <string>
#include <string_view>
#include <vector>

// The hot key's modifier words as the dialog's four boxes show them.
namespace settings {

// Whether a word names one of the four boxes ("ctrl", "shift", "alt", "win").
bool is_modifier_word(std::string_view word);

// Whether some word of the list names the box `name`.
bool holds_modifier(const std::vector<std::string>& words, std::string_view name);

// The warning the dialog shows when it opens with words that name none of
// the boxes (the hot key is then not registered); empty when every word is
// known. OK still applies: the words stay until the boxes are changed.
std::string unknown_modifiers_warning(const std::vector<std::string>& words);

// The list after OK: the list the dialog was opened with, exactly as it was,
// while the boxes still say the same about every name; otherwise the names
// of the checked boxes, lower case, in box order.
std::vector<std::string> read_modifiers(const std::vector<std::string>& initial,
                                        const std::vector<std::string>& checked);

}  // namespace settings
