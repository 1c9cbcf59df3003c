// Until the hot-key thread is started by the program there is none to tell.
#include "app/live_switches.hpp"

namespace app {

std::optional<std::string> switch_hotkeys(App& app) {
    if (!app.background || !app.background->hotkey)
        return "ホットキーの設定を反映できません（ホットキーの機能を起動できていません。次の起動でもう一度試します）";
    return std::nullopt;
}

}  // namespace app
