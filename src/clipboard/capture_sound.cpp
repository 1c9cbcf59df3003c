#include "clipboard/capture_sound.hpp"

#include <mutex>
#include <string>

#include <windows.h>
#include <mmsystem.h>

#include "runtime/data_folder.hpp"

namespace clipboard {

void play_capture_sound(std::string_view sound_file) {
    const auto path = app::local_absolute_path(sound_file);
    if (!path) {
        ::MessageBeep(MB_ICONINFORMATION);
        return;
    }
    // An asynchronous sound may still read its name after the call returns,
    // so the name stays until the next capture sound replaces it.
    static std::mutex mutex;
    static std::wstring playing;
    std::lock_guard lock(mutex);
    playing = path->wstring();
    if (!::PlaySoundW(playing.c_str(), nullptr, SND_FILENAME | SND_NODEFAULT | SND_ASYNC)) {
        ::MessageBeep(MB_ICONINFORMATION);
    }
}

}  // namespace clipboard
