#pragma once

#include <string_view>

namespace clipboard {

// The capture sound: the WAV file of sound_file, played without waiting, or
// the information beep when the setting is empty, names no local path, or
// the file cannot be played.
void play_capture_sound(std::string_view sound_file);

}  // namespace clipboard
