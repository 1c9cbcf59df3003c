#pragma once

#include <memory>

#include <windows.h>

#include "app/app.hpp"
#include "config/config.hpp"
#include "settings/apply_result.hpp"

namespace app {

// The body of the settings dialog's OK: refuses while the App is busy,
// checks the edited settings, merges them with the live ones, writes
// config.toml, replaces the live settings and only then switches what can
// change while running. Problems of switching are reported as one notice,
// never as a failed apply.
settings::ApplyResult apply_settings(const std::weak_ptr<App>& app, HWND viewer, const config::Config& initial,
                                     const config::Config& edited);

}  // namespace app
