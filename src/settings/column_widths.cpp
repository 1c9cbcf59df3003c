/*
 * Splits a client width by percentages: 300 with 33, 33 and 34 gives 99, 99 and 102, the last
 * column taking what rounding left, and a negative result clamps to 0.
 */
#include "settings/column_widths.hpp"

#include <algorithm>

namespace settings {

std::vector<int> column_widths(int client_width, std::span<const ColumnSpec> columns) {
    std::vector<int> widths;
    int used = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int width = i + 1 < columns.size() ? columns[i].percent * client_width / 100 : client_width - used;
        used += width;
        widths.push_back(std::max(width, 0));
    }
    return widths;
}

}  // namespace settings
