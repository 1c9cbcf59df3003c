/*
 * Counts the entries array that toml++ reads from the text, or gives 0 when the document has no
 * such array.
 */
#include "tomlplusplus_parse.hpp"

#include <toml++/toml.h>

namespace toml_bench {

std::size_t parse_with_tomlplusplus(std::string_view text) {
    const toml::table document = toml::parse(text);
    const toml::array* entries = document["entries"].as_array();
    return entries != nullptr ? entries->size() : 0;
}

}  // namespace toml_bench
