#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "config/config.hpp"
#include "settings/apply_result.hpp"
#include "settings/field_tables.hpp"

namespace settings {

// Whether a path from the settings names a file on a local drive.
using LocalPathCheck = std::function<bool(std::string_view path)>;

// Every problem of the edited settings, in this order: the number fields
// against their ranges, the hot key's key, the capture
// sound on a network location, the total capture limit, the format filter
// rows, the window filter rows. Empty when the settings can be applied.
// The issue of a number field's value outside its range.
ValidationIssue range_issue(const NumericFieldSpec& field, uint64_t value);

std::vector<ValidationIssue> validate_settings(const config::Config& edited, const LocalPathCheck& is_local_path);

}  // namespace settings
