#pragma once

#include <optional>
#include <string>

#include "app/app.hpp"

// The settings' live switch that belongs to the hot-key thread, called by the
// apply step at its place.
namespace app {

// A new generation of hot-key settings handed to the hot-key thread, which
// reports its own problems later; the text of a switch that could not even
// be asked for.
std::optional<std::string> switch_hotkeys(App& app);

}  // namespace app
