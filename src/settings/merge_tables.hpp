#pragma once

#include "toml/value.hpp"

namespace settings {

// The three-way merge of the settings as TOML tables: `initial` (what the
// dialog was opened with), `edited` (what it read from its pages) and
// `current` (the live settings now). Tables merge key by key, in the edited
// table's key order; any other value, arrays included, is taken whole: the
// current one while the edited one equals the initial one, else the edited
// one. So only what the dialog changed replaces the live value, and changes
// made elsewhere while it was open survive.
toml::Value merge_setting_tables(const toml::Value& initial, const toml::Value& edited, const toml::Value& current);
toml::Table merge_setting_tables(const toml::Table& initial, const toml::Table& edited, const toml::Table& current);

}  // namespace settings
