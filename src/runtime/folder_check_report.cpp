/*
 * Builds Error entries for unchecked paths and the report's one-line summary, which counts the
 * findings and the unchecked places.
 */
#include "runtime/folder_check_report.hpp"

#include <utility>

#include <fmt/format.h>

namespace folder_security {

UncheckedPath new_unchecked_error(std::string path, std::string text) {
    return {UncheckedPath::Kind::Error, std::move(path), std::move(text)};
}

std::string fmt_check_summary(const FolderCheckReport& report) {
    return fmt::format("保存先のフォルダの権限の確認（{}）: 問題 {} 件、確かめられないもの {} 件", report.path,
                       report.findings.size(), report.unchecked.size());
}

}  // namespace folder_security
