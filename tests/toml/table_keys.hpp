#pragma once

#include <string>
#include <vector>

#include "toml/value.hpp"

namespace toml_test {

// The keys of a table, in its order.
inline std::vector<std::string> keys(const toml::Table& t) {
    std::vector<std::string> out;
    for (const auto& e : t) out.push_back(e.key);
    return out;
}

}  // namespace toml_test
