/*
 * Merges three settings trees recursively. The table overload walks the edited keys and calls the
 * value overload for each one. The value overload either recurses when all three values are tables
 * or picks one value whole.
 */
#include "settings/merge_tables.hpp"

namespace settings {

toml::Table merge_setting_tables(const toml::Table& initial, const toml::Table& edited, const toml::Table& current) {
    // Starting from `current` keeps every key the dialog never had, such as keys added while it
    // was open.
    toml::Table result = current;
    for (const toml::Entry& entry : edited) {
        const toml::Value* a = initial.find(entry.key);
        const toml::Value* c = current.find(entry.key);
        // A key missing from `initial` or from `current` takes the edited value whole, with no
        // merge below it.
        result.insert(entry.key, a && c ? merge_setting_tables(*a, entry.value, *c) : entry.value);
    }
    return result;
}

toml::Value merge_setting_tables(const toml::Value& initial, const toml::Value& edited, const toml::Value& current) {
    const toml::Table* a = initial.as_table();
    const toml::Table* b = edited.as_table();
    const toml::Table* c = current.as_table();
    if (a && b && c) return merge_setting_tables(*a, *b, *c);
    // For example, initial 5, edited 5 and current 7 give 7, while edited 6 gives 6.
    return edited == initial ? current : edited;
}

}  // namespace settings
