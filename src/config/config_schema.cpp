// One list of keys per record drives both directions: reading `config.toml`
// (the record readers) and building the TOML table that `config.toml` is
// written from, so the two can never disagree on a key, its type or its
// place in declaration order.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "config/config.hpp"
#include "config/config_table.hpp"
#include "config/enum_names.hpp"
#include "config/expecting.hpp"
#include "config/read_config.hpp"

namespace config {
namespace {

// Pairs the reading shape of a record with its writers. make_schema fills both from one key list,
// so entry i of the shape's fields and entry i of writers belong to the same key.
template <typename R>
struct Schema {
    toml::RecordShape<R> shape;
    // Each inserts its key into the table under construction (or, for an
    // unset `viewer_position`, nothing).
    std::vector<std::function<void(const R&, toml::Table&)>> writers;
};

// Specialised once per record type below; each specialisation builds its schema on the first call
// into a function-local static, so later calls return that same object.
template <typename R>
const Schema<R>& schema_of();

// Serves nested records and, through Codec<std::vector<R>>, each row of a list; the top-level
// Config is read by deserialize_config from a table instead.
template <typename R>
toml::Read<R> read_record(const toml::Value& value) {
    // Value-initialised records hold the values that absent keys take.
    return toml::read_record(value, schema_of<R>().shape, R{});
}

// Runs the writers in the order of the key list, so the table's keys follow that list; a writer
// may add nothing, as for an unset viewer_position.
template <typename R>
toml::Table record_table(const R& record) {
    toml::Table table;
    for (const auto& write : schema_of<R>().writers) write(record, table);
    return table;
}

// How a field's type is read from and written to TOML.
template <typename T>
struct Codec;

template <>
struct Codec<bool> {
    static toml::Read<bool> read(const toml::Value& v) { return toml::read_bool(v); }
    static toml::Value write(bool b) { return b; }
};
template <>
struct Codec<uint32_t> {
    static toml::Read<uint32_t> read(const toml::Value& v) { return toml::read_u32(v); }
    static toml::Value write(uint32_t n) { return n; }
};
template <>
struct Codec<uint64_t> {
    static toml::Read<uint64_t> read(const toml::Value& v) { return toml::read_u64(v); }
    // A value above the signed 64-bit range is stored here unchanged; config_to_toml_table is what
    // rejects it.
    static toml::Value write(uint64_t n) { return n; }
};
template <>
struct Codec<std::string> {
    static toml::Read<std::string> read(const toml::Value& v) { return toml::read_string(v); }
    static toml::Value write(const std::string& s) { return s; }
};
template <>
struct Codec<std::vector<std::string>> {
    static toml::Read<std::vector<std::string>> read(const toml::Value& v) { return toml::read_string_list(v); }
    static toml::Value write(const std::vector<std::string>& list) {
        // One array element per string, in the list's order.
        return toml::Array(list.begin(), list.end());
    }
};
template <>
struct Codec<std::optional<ViewerPosition>> {
    static toml::Read<std::optional<ViewerPosition>> read(const toml::Value& v) {
        // The pair is taken as x then y; a reading error of the pair passes up unchanged.
        auto pair = toml::read_i32_pair(v);
        if (!pair) return std::unexpected(std::move(pair.error()));
        return ViewerPosition{pair->first, pair->second};
    }
    // Takes the position itself rather than the optional: key() writes only a set position and
    // passes *value here.
    static toml::Value write(const ViewerPosition& p) { return toml::Array{p.x, p.y}; }
};

// Each enumeration stands as its lower-case name. names() picks the table by type, and any enum
// that is not one of the first three falls to the double-press table, so another enumeration would
// need its own branch.
template <typename E>
    requires std::is_enum_v<E>
struct Codec<E> {
    static toml::Read<E> read(const toml::Value& v) { return toml::read_enum<E>(v, names()); }
    static toml::Value write(E e) { return name_of(e); }
    static std::span<const std::string_view> names() {
        if constexpr (std::is_same_v<E, OverlapCheck>) return overlap_check_names;
        else if constexpr (std::is_same_v<E, MenuPosition>) return menu_position_names;
        else if constexpr (std::is_same_v<E, FilterAction>) return filter_action_names;
        else return double_press_action_names;
    }
};

// Lists the record types that have a schema_of specialisation; a record type left out here matches
// no Codec and cannot serve as a field type.
template <typename R>
constexpr bool is_record =
    std::is_same_v<R, Config> || std::is_same_v<R, GeneralConfig> || std::is_same_v<R, HistoryConfig> ||
    std::is_same_v<R, HistoryGroupingConfig> || std::is_same_v<R, HotkeyConfig> || std::is_same_v<R, Hotkey> ||
    std::is_same_v<R, MenuTooltipConfig> || std::is_same_v<R, ToolsConfig> || std::is_same_v<R, TextToolsConfig> ||
    std::is_same_v<R, FormatFilter> || std::is_same_v<R, WindowFilter>;

// Nested records, and lists of records (one table per row).
template <typename R>
    requires is_record<R>
struct Codec<R> {
    // Recurses through read_record, so a nested table is read by its own schema and names its own
    // record in errors.
    static toml::Read<R> read(const toml::Value& v) { return read_record<R>(v); }
    static toml::Value write(const R& r) { return record_table(r); }
};
template <typename R>
    requires is_record<R>
struct Codec<std::vector<R>> {
    // read_list is handed the row reader, so each row is read as a record of its own.
    static toml::Read<std::vector<R>> read(const toml::Value& v) { return toml::read_list(v, read_record<R>); }
    static toml::Value write(const std::vector<R>& rows) {
        toml::Array out;
        // Each row becomes one table, so a list of records is written as an array of tables.
        for (const R& row : rows) out.emplace_back(record_table(row));
        return out;
    }
};

// Builds both halves of one key from a member pointer. The read side is a toml::Field using the
// type's Codec reader and the given presence. The write side is a closure that looks up the member
// and inserts it under the same name. Presence defaults to Optional; in this file only filter rows
// pass Required.
template <typename R, typename M>
std::pair<toml::Field<R>, std::function<void(const R&, toml::Table&)>> key(
    std::string_view name, M R::*member, toml::Presence presence = toml::Presence::Optional) {
    // The closure keeps the string_view name; each call in this file passes a string literal,
    // which outlives the static schema.
    auto write = [name, member](const R& record, toml::Table& table) {
        const M& value = record.*member;
        // An unset viewer_position adds no key at all, so the written file leaves it out instead
        // of carrying an empty value.
        if constexpr (std::is_same_v<M, std::optional<ViewerPosition>>) {
            if (value) table.insert(std::string(name), Codec<M>::write(*value));
        } else {
            table.insert(std::string(name), Codec<M>::write(value));
        }
    };
    return {toml::field(name, member, Codec<M>::read, presence), write};
}

template <typename R>
Schema<R> make_schema(std::string_view expecting,
                      std::initializer_list<std::pair<toml::Field<R>, std::function<void(const R&, toml::Table&)>>> keys) {
    // The shape starts with the record's name for errors and no fields; the loop then pushes
    // fields and writers in step.
    Schema<R> schema{{expecting, {}}, {}};
    for (const auto& [field, write] : keys) {
        schema.shape.fields.push_back(field);
        schema.writers.push_back(write);
    }
    return schema;
}

using toml::Presence;

template <>
const Schema<GeneralConfig>& schema_of() {
    using R = GeneralConfig;
    // The order of this list is the order in which these keys appear in the written file.
    static const auto schema = make_schema<R>(expecting_general_config(), {
        key("clipboard_watch", &R::clipboard_watch),
        key("show_trayicon", &R::show_trayicon),
        key("viewer_always_on_top", &R::viewer_always_on_top),
        key("start_hidden", &R::start_hidden),
        key("startup_clipboard_sync", &R::startup_clipboard_sync),
        key("notify_action_errors", &R::notify_action_errors),
        key("check_folder_permissions", &R::check_folder_permissions),
        key("viewer_width", &R::viewer_width),
        key("viewer_height", &R::viewer_height),
        key("viewer_position", &R::viewer_position),
        key("settings_width", &R::settings_width),
        key("settings_height", &R::settings_height),
    });
    return schema;
}

template <>
const Schema<HistoryGroupingConfig>& schema_of() {
    using R = HistoryGroupingConfig;
    static const auto schema = make_schema<R>(expecting_history_grouping_config(), {
        key("enabled", &R::enabled),
        key("visible_items", &R::visible_items),
        key("folders", &R::folders),
        key("items_per_folder", &R::items_per_folder),
        key("folder_name_format", &R::folder_name_format),
    });
    return schema;
}

template <>
const Schema<HistoryConfig>& schema_of() {
    using R = HistoryConfig;
    // grouping is a nested record, so it is written as a sub-table of history and read by its own
    // schema.
    static const auto schema = make_schema<R>(expecting_history_config(), {
        key("max", &R::max),
        key("overlap_check", &R::overlap_check),
        key("add_interval_ms", &R::add_interval_ms),
        key("save_on_exit", &R::save_on_exit),
        key("save_on_change", &R::save_on_change),
        key("delete_on_send", &R::delete_on_send),
        key("sound_on_add", &R::sound_on_add),
        key("sound_file", &R::sound_file),
        key("grouping", &R::grouping),
    });
    return schema;
}

// A present binding fills its missing keys with the empty values of a
// value-initialised `Hotkey`, not with those of the default Alt+C binding.
template <>
const Schema<Hotkey>& schema_of() {
    using R = Hotkey;
    static const auto schema = make_schema<R>(expecting_hotkey(), {
        key("enabled", &R::enabled),
        key("modifiers", &R::modifiers),
        key("key", &R::key),
    });
    return schema;
}

template <>
const Schema<MenuTooltipConfig>& schema_of() {
    using R = MenuTooltipConfig;
    static const auto schema = make_schema<R>(expecting_menu_tooltip_config(), {
        key("enabled", &R::enabled),
        key("delay_ms", &R::delay_ms),
        key("max_chars", &R::max_chars),
        key("max_lines", &R::max_lines),
    });
    return schema;
}

template <>
const Schema<HotkeyConfig>& schema_of() {
    using R = HotkeyConfig;
    // Any key here whose member is one of the record types is read and written through that
    // record's own schema by the record Codec.
    static const auto schema = make_schema<R>(expecting_hotkey_config(), {
        key("popup_menu", &R::popup_menu),
        key("auto_paste", &R::auto_paste),
        key("menu_max_items", &R::menu_max_items),
        key("menu_pinned_first", &R::menu_pinned_first),
        key("menu_position", &R::menu_position),
        key("double_press_ctrl", &R::double_press_ctrl),
        key("double_press_shift", &R::double_press_shift),
        key("double_press_alt", &R::double_press_alt),
        key("tooltip", &R::tooltip),
    });
    return schema;
}

template <>
const Schema<TextToolsConfig>& schema_of() {
    using R = TextToolsConfig;
    static const auto schema = make_schema<R>(expecting_text_tools_config(), {
        key("quote_char", &R::quote_char),
        key("put_text_open", &R::put_text_open),
        key("put_text_close", &R::put_text_close),
        key("delete_crlf_trim_leading", &R::delete_crlf_trim_leading),
        key("word_break_width", &R::word_break_width),
        key("convert_date_on_send", &R::convert_date_on_send),
        key("date_format", &R::date_format),
        key("time_format", &R::time_format),
    });
    return schema;
}

template <>
const Schema<ToolsConfig>& schema_of() {
    // tools holds a single key, text, so the file nests it under tools.
    static const auto schema = make_schema<ToolsConfig>(expecting_tools_config(), {key("text", &ToolsConfig::text)});
    return schema;
}

template <>
const Schema<FormatFilter>& schema_of() {
    using R = FormatFilter;
    // A row without format_name, action or save fails the whole read. A missing limit_size keeps
    // the value of a value-initialised FormatFilter.
    static const auto schema = make_schema<R>(expecting_format_filter(), {
        key("format_name", &R::format_name, Presence::Required),
        key("action", &R::action, Presence::Required),
        key("save", &R::save, Presence::Required),
        key("limit_size", &R::limit_size),
    });
    return schema;
}

template <>
const Schema<WindowFilter>& schema_of() {
    using R = WindowFilter;
    // Only ignore is required; a row may leave out title or class_name.
    static const auto schema = make_schema<R>(expecting_window_filter(), {
        key("title", &R::title),
        key("class_name", &R::class_name),
        key("ignore", &R::ignore, Presence::Required),
    });
    return schema;
}

template <>
const Schema<Config>& schema_of() {
    using R = Config;
    // Both filter lists are written even when empty, because the list Codec inserts an empty array
    // for them.
    static const auto schema = make_schema<R>(expecting_config(), {
        key("general", &R::general),
        key("history", &R::history),
        key("hotkey", &R::hotkey),
        key("tools", &R::tools),
        key("format_filter_default", &R::format_filter_default),
        key("format_filters", &R::format_filters),
        key("capture_total_limit", &R::capture_total_limit),
        key("window_filters", &R::window_filters),
    });
    return schema;
}

}  // namespace

// Each entry point forwards to the schema-driven reader of one record. Callers outside this file
// can then read a single section exactly as it is read inside the whole file.
toml::Read<GeneralConfig> deserialize_general_config(const toml::Value& v) { return read_record<GeneralConfig>(v); }
toml::Read<HistoryConfig> deserialize_history_config(const toml::Value& v) { return read_record<HistoryConfig>(v); }
toml::Read<HistoryGroupingConfig> deserialize_history_grouping_config(const toml::Value& v) {
    return read_record<HistoryGroupingConfig>(v);
}
toml::Read<HotkeyConfig> deserialize_hotkey_config(const toml::Value& v) { return read_record<HotkeyConfig>(v); }
toml::Read<Hotkey> deserialize_hotkey(const toml::Value& v) { return read_record<Hotkey>(v); }
toml::Read<MenuTooltipConfig> deserialize_menu_tooltip_config(const toml::Value& v) {
    return read_record<MenuTooltipConfig>(v);
}
toml::Read<ToolsConfig> deserialize_tools_config(const toml::Value& v) { return read_record<ToolsConfig>(v); }
toml::Read<TextToolsConfig> deserialize_text_tools_config(const toml::Value& v) {
    return read_record<TextToolsConfig>(v);
}
// Filter lists go through the list Codec, one record per row.
toml::Read<std::vector<FormatFilter>> deserialize_format_filters(const toml::Value& v) {
    return Codec<std::vector<FormatFilter>>::read(v);
}
toml::Read<std::vector<WindowFilter>> deserialize_window_filters(const toml::Value& v) {
    return Codec<std::vector<WindowFilter>>::read(v);
}

// Each enum reader matches the value against its type's table of lower-case names.
toml::Read<OverlapCheck> deserialize_overlap_check(const toml::Value& v) { return Codec<OverlapCheck>::read(v); }
toml::Read<MenuPosition> deserialize_menu_position(const toml::Value& v) { return Codec<MenuPosition>::read(v); }
toml::Read<FilterAction> deserialize_filter_action(const toml::Value& v) { return Codec<FilterAction>::read(v); }
toml::Read<DoublePressAction> deserialize_double_press_action(const toml::Value& v) {
    return Codec<DoublePressAction>::read(v);
}

toml::Read<Config> deserialize_config(const toml::Table& root) {
    // Starts from Config{}, which is also what default_config returns, so absent top-level keys
    // match the defaults.
    return toml::read_record(root, schema_of<Config>().shape, Config{});
}

// No range check here; config_to_toml_table adds it on top of this table.
toml::Table config_document(const Config& config) { return record_table(config); }

}  // namespace config
