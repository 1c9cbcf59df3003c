// Reads a TOML document on standard input and prints it in the conformance
// suite's tagged JSON form (exit 0), or prints the error with its line and
// column on standard error (exit 1).

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "tagged_json.hpp"
#include "toml/parse.hpp"

int main() {
    std::freopen(nullptr, "rb", stdin);
    const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const auto document = toml::parse(text);
    if (!document) {
        const auto& error = document.error();
        if (error.span) {
            const auto at = toml_test::line_column(text, error.span->begin);
            std::cerr << at.line << ":" << at.column << ": ";
        }
        std::cerr << error.message << "\n";
        return 1;
    }
    std::cout << toml_test::tagged_json(*document);
    return 0;
}
