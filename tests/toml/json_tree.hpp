#pragma once

// Just enough JSON for the conformance suite's expected results: objects,
// arrays and strings (numbers, booleans and null are kept as their text).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace toml_test {

struct Json {
    using Object = std::map<std::string, Json>;
    using Array = std::vector<Json>;
    struct Literal {
        std::string text;
        friend bool operator==(const Literal&, const Literal&) = default;
    };
    std::variant<std::string, Literal, Array, Object> data;
};

std::optional<Json> parse_json(std::string_view text);

}  // namespace toml_test
