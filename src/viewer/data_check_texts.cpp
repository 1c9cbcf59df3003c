/*
 * Turns a store data-check report and a repair report into task-dialog texts. The counts go in the
 * main content and the per-file lists go in the expandable details. Details joins those lists and
 * skips empty ones, so the expanded part is empty when there is nothing to list. data_check_dialog
 * informs or asks depending on the three deletable lists. data_delete_dialog sums up what was
 * removed and what failed, raising a warning on any trouble.
 */
#include <vector>

#include <fmt/format.h>

#include "ui/detail_list.hpp"
#include "viewer/dialog_texts.hpp"

namespace viewer {

namespace {

constexpr std::string_view kTitle = "データのチェック";

// Maps each item to one line of text, keeping their order, for a detail list.
template <typename Item, typename Text>
std::vector<std::string> texts_of(const std::vector<Item>& items, Text text) {
    std::vector<std::string> out;
    out.reserve(items.size());
    for (const auto& item : items) out.push_back(text(item));
    return out;
}

// Detail lists joined by a blank line, leaving out those with no items.
class Details {
public:
    void add(std::string_view title, const std::vector<std::string>& items) {
        if (items.empty()) return;
        // The separator goes only between lists, so an empty list adds neither a list nor a
        // separator.
        if (!text_.empty()) text_ += '\n';
        text_ += ui::format_detail_list(title, items);
    }
    // Moves the joined text out; take is meant to be called once per dialog.
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace

ui::TaskDialogText data_check_dialog(const store::DataCheckReport& report) {
    const auto& unexpected = report.unexpected_files;
    // The line starts with its own newline so it can end either content text. It is empty when
    // there are no unexpected files.
    const std::string unexpected_line =
        unexpected.empty()
            ? std::string()
            : fmt::format("\n対象外のファイル: {} 件（TAVIN のファイルの形でないため、消しません）", unexpected.size());
    Details details;
    ui::TaskDialogText dialog{.window_title = std::string(kTitle)};

    // Only the unreferenced, missing and temporary lists decide between informing and asking.
    if (report.unreferenced_files.empty() && report.missing_data.empty() && report.temp_files.empty()) {
        dialog.content = fmt::format(
            "ファイルの有無と参照を調べ、問題は見つかりませんでした（ファイルの中身の破損は調べていません）。{}",
            unexpected_line);
        details.add("対象外のファイル", unexpected);
        dialog.expanded = details.take();
        dialog.icon = ui::DialogIcon::Information;
        dialog.common_buttons = ui::CommonButtons::Close;
        dialog.default_button = ui::kCloseButtonId;
        return dialog;
    }

    size_t pinned = 0;
    // Missing items are split by the pinned flag. For example, 5 missing with 2 pinned shows
    // history 3 and pinned 2.
    for (const auto& item : report.missing_data) pinned += item.pinned ? 1 : 0;
    dialog.content = fmt::format(
        "次のものが見つかりました。削除しますか？\n\n"
        "参照されないファイル: {} 件（{}）\n"
        "データが欠けた項目: 履歴 {} 件・ピン留め {} 件（一覧から消します）\n"
        "書き込みの途中で残った一時ファイル: {} 件（{}）{}\n\n"
        "（ファイルの有無と参照だけを調べました。ファイルの中身の破損は調べていません）",
        report.unreferenced_files.size(), size_text(store::total_size(report.unreferenced_files)),
        report.missing_data.size() - pinned, pinned, report.temp_files.size(),
        size_text(store::total_size(report.temp_files)), unexpected_line);
    details.add("参照されないファイル", texts_of(report.unreferenced_files, [](const store::UnreferencedFile& f) {
                    return fmt::format("blobs\\{}", f.name);
                }));
    details.add("データが欠けた項目", texts_of(report.missing_data, [](const store::MissingDataItem& item) {
                    return fmt::format("{}: {}", item.pinned ? "ピン" : "履歴", item.label);
                }));
    details.add("一時ファイル", texts_of(report.temp_files, [](const store::TempFile& f) {
                    // Temporary files in the data folder are listed by bare name; the others are
                    // shown under blobs, as the unreferenced files are.
                    return f.in_data_folder ? f.name : fmt::format("blobs\\{}", f.name);
                }));
    details.add("対象外のファイル", unexpected);
    dialog.expanded = details.take();
    dialog.icon = ui::DialogIcon::Warning;
    dialog.buttons = {{kDeleteButton, "削除"}};
    dialog.common_buttons = ui::CommonButtons::Cancel;
    // Cancel is the default, so the deletion needs an explicit choice of the delete button.
    dialog.default_button = ui::kCancelButtonId;
    return dialog;
}

ui::TaskDialogText data_delete_dialog(const store::RepairReport& report) {
    std::string content = fmt::format("削除しました。\n\nファイル: {} 件（{}）\n一覧から消した項目: {} 件",
                                      report.files_deleted, size_text(report.bytes_deleted), report.items_removed);
    if (report.stopped) content += "\n\n終了するため、途中でやめました。";
    if (report.history_write_error)
        content += fmt::format("\n\n履歴のファイルを書き直せませんでした（あとで書き直します）: {}",
                               *report.history_write_error);
    if (!report.failures.empty())
        content += fmt::format("\n\n消せなかったものが {} 件あります（詳細）。", report.failures.size());
    Details details;
    details.add("消せなかったもの", report.failures);
    // Any failure, an early stop or a history write error gives the warning icon; a clean run gets
    // the information icon.
    const bool trouble = !report.failures.empty() || report.stopped || report.history_write_error;
    return {
        .window_title = std::string(kTitle),
        .content = std::move(content),
        .expanded = details.take(),
        .icon = trouble ? ui::DialogIcon::Warning : ui::DialogIcon::Information,
        .common_buttons = ui::CommonButtons::Close,
    };
}

}  // namespace viewer
