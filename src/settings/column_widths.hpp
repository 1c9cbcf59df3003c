#pragma once

#include <span>
#include <vector>

#include "settings/field_tables.hpp"

namespace settings {

// The widths of a list's columns for a client width: every column but the
// last its percentage of the width (rounded down), the last what is left;
// never negative.
std::vector<int> column_widths(int client_width, std::span<const ColumnSpec> columns);

}  // namespace settings
