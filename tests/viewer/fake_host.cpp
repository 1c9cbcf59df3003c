/*
 * Text forms of the viewer's keys and actions for the FakeHost call log, plus a helper that opens
 * a viewer over a host.
 */
#include "fake_host.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "viewer/viewer_create.hpp"

namespace viewer_test {

// Gives "history", "group N", "pinned" for the pinned root, or "folder" followed by the id's text.
std::string describe(const viewer::NodeKey& key) {
    using Kind = viewer::NodeKey::Kind;
    switch (key.kind) {
    case Kind::HistoryRoot: return "history";
    case Kind::HistoryGroup: return fmt::format("group {}", key.group);
    case Kind::Pinned: return key.folder ? "folder " + key.id.text() : "pinned";
    case Kind::None: break;
    }
    return "none";
}

std::string describe(const viewer::RowKey& key) {
    return fmt::format("{}{} {}", key.kind == viewer::RowKind::History ? "history" : "pinned",
                       key.folder ? " folder" : "", key.id.text());
}

// Only up/down moves and text conversions get words, and a true direction reads as "down". Every
// other action prints its variant index.
std::string describe(const viewer::ListAction& action) {
    if (const auto* move = std::get_if<viewer::list_action::MoveUpDown>(&action))
        return move->direction ? "down" : "up";
    if (const auto* convert = std::get_if<viewer::list_action::ConvertText>(&action))
        return fmt::format("convert {}", static_cast<int>(convert->tool));
    return fmt::format("action {}", action.index());
}

// EXPECT_TRUE records a creation failure with its error but lets the test go on, so callers have
// to check for null.
HWND make_test_viewer(const std::shared_ptr<FakeHost>& host) {
    auto made = viewer::create_viewer(host, {600, 500, std::nullopt, false});
    EXPECT_TRUE(made) << made.error();
    return made.value_or(nullptr);
}

}  // namespace viewer_test
