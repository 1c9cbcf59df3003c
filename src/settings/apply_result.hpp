#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/config.hpp"

namespace settings {

// One problem of the edited settings.
struct ValidationIssue {
    std::optional<std::size_t> row;  // 0-based row of format_filters or window_filters; messages show row + 1
    std::string message;             // complete, ready to show
    std::string key;                 // the dotted settings key, which decides where the dialog points
    bool operator==(const ValidationIssue&) const = default;
};

// Why an apply did not take effect.
struct ApplyError {
    enum class Kind {
        Invalid,  // `issues` (never empty); nothing was written or changed
        Failed,   // `text`; the live settings and config.toml stay as they were
        Busy,     // the application cannot apply now; nothing was checked
    };
    Kind kind;
    std::vector<ValidationIssue> issues;
    std::string text;

    static ApplyError invalid(std::vector<ValidationIssue> issues) { return {Kind::Invalid, std::move(issues), {}}; }
    static ApplyError failed(std::string text) { return {Kind::Failed, {}, std::move(text)}; }
    static ApplyError busy() { return {Kind::Busy, {}, {}}; }
    bool operator==(const ApplyError&) const = default;
};

using ApplyResult = std::expected<void, ApplyError>;

// What the application gives the settings dialog: `apply` (the settings the
// dialog was opened with, the settings read from its pages) and `close`
// (take the dialog out of the application and destroy it).
struct SettingsHost {
    using Apply = std::function<ApplyResult(const config::Config& initial, const config::Config& edited)>;
    using Close = std::function<void()>;
    Apply apply;
    Close close;
};

// What a successful apply switches while the program runs.
struct ConfigChanges {
    bool hotkeys = false;
    bool retention = false;
    bool grouping = false;
    bool operator==(const ConfigChanges&) const = default;
};

}  // namespace settings
