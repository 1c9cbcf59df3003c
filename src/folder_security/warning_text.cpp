/*
 * Builds the folder warning's texts from a FolderCheckReport. The main text names the folder, then
 * a sentence of the rights others hold, gathered as a bitset over findings that are not about
 * parents, then separate notes for parent findings and unchecked places, then the advice to move.
 * The details hold up to two sections, findings and unchecked places, whose lines are first merged
 * by folder in grouped_lines and then capped by ui::format_detail_list. finding_text and
 * unchecked_text give single lines in the same wording.
 */
#include "folder_security/warning_text.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <string_view>

#include <fmt/format.h>

#include "folder_security/path_rules.hpp"
#include "ui/detail_list.hpp"

namespace folder_security {

namespace {

// The rights the main text names, in their fixed order.
enum Right : size_t { ReadHistory, ChangeHistory, ReplaceExe, ReachNewFiles, ChangePermissions, RightCount };

// Indexed by Right, so the order here must match the enum's; the sentence lists rights in this
// order.
constexpr std::array<std::string_view, RightCount> kRightTexts = {
    "履歴を読む",
    "履歴を書き換え・削除する",
    "TAVIN.exe を差し替える",
    "中に新しく作られるファイルを読むか書き換える",
    "権限を変える",
};

using Rights = std::bitset<RightCount>;

Rights rights_of(std::initializer_list<Right> list) {
    Rights out;
    for (Right r : list) out.set(r);
    return out;
}

// Where a finding's path lies relative to the data folder.
enum class Place { DataFolder, DirectlyInside, Deeper };

struct Location {
    Place place;
    bool executable = false;  // directly inside, with the extension exe
    bool blobs = false;       // directly inside, named blobs
};

// dot > 0 keeps a name that is only an extension out: "a.EXE" counts, ".exe" and "exe" do not.
bool has_exe_extension(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot != std::string_view::npos && dot > 0 && equal_ignoring_ascii_case(name.substr(dot + 1), "exe");
}

// Both paths are split the same way and compared component by component. With data folder "C:\T"
// ({"C:", "\", "T"}), "C:\T\x.exe" has one more component and the same prefix, so it is
// DirectlyInside and executable; "C:\T\a\b" and the parent "C:\" are both Deeper. A root or a lone
// drive has no parent and is never DirectlyInside.
Location locate(std::string_view path, std::string_view data_folder) {
    const auto components = path_components(path);
    const auto folder = path_components(data_folder);
    if (components == folder) return {Place::DataFolder};
    const bool has_parent = !components.empty() && components.back() != "\\" &&
                            !(components.size() == 1 && components.back().ends_with(':'));
    if (!has_parent || components.size() != folder.size() + 1 ||
        !std::equal(folder.begin(), folder.end(), components.begin())) {
        return {Place::Deeper};
    }
    const std::string_view name = components.back();
    return {Place::DirectlyInside, has_exe_extension(name), equal_ignoring_ascii_case(name, "blobs")};
}

// The rights a finding's kind and place add to the main sentence. Write access on the folder
// itself adds both changing the history and replacing the exe, but on an exe directly inside only
// the latter; no access list on a blobs folder directly inside adds changing history and
// permissions, and anywhere deeper also reading. DeleteRenameFolder adds nothing here and shows
// only in the details.
Rights rights_of_finding(const AccessFinding& finding, std::string_view data_folder) {
    const Location at = locate(finding.path, data_folder);
    switch (finding.kind) {
    case AccessKind::Read: return rights_of({ReadHistory});
    case AccessKind::WriteDelete:
        if (at.place == Place::DataFolder) return rights_of({ChangeHistory, ReplaceExe});
        if (at.place == Place::DirectlyInside && at.executable) return rights_of({ReplaceExe});
        return rights_of({ChangeHistory});
    case AccessKind::NewFilesInherit: return rights_of({ReachNewFiles});
    case AccessKind::DeleteRenameFolder: return {};
    case AccessKind::ChangePermissions:
    case AccessKind::OtherOwner: return rights_of({ChangePermissions});
    case AccessKind::NoDacl:
        if (at.place == Place::DataFolder) return rights_of({ChangeHistory, ReplaceExe, ChangePermissions});
        if (at.place == Place::DirectlyInside && at.executable) return rights_of({ReplaceExe, ChangePermissions});
        if (at.place == Place::DirectlyInside && at.blobs) return rights_of({ChangeHistory, ChangePermissions});
        return rights_of({ReadHistory, ChangeHistory, ChangePermissions});
    }
    return {};
}

std::string rights_sentence(const FolderCheckReport& report) {
    Rights rights;
    for (const AccessFinding& f : report.findings) {
        // Parent findings are left out here; folder_warning_text gives them a sentence of their
        // own.
        if (!f.parent) rights |= rights_of_finding(f, report.path);
    }
    if (rights.none()) return {};
    std::string joined;
    // Joined in enum order: Read plus a deeper WriteDelete gives "履歴を読む、履歴を書き換え・削除する".
    for (size_t r = 0; r < RightCount; ++r) {
        if (!rights.test(r)) continue;
        if (!joined.empty()) joined += "、";
        joined += kRightTexts[r];
    }
    return fmt::format("\nほかのアカウントが、{}ことのできる設定になっています。", joined);
}

// Each section of the details shows at most this many lines, so that the
// expanded dialog stays within the screen.
constexpr size_t kDetailLinesShown = 5;

// One line of the details: a path with what was found there, or a text of
// its own (empty path).
struct DetailLine {
    std::string path;
    std::string text;
};

// Paths in one folder with the same text become one line with their count:
// a blobs folder readable by others would otherwise list every file.
std::vector<std::string> grouped_lines(const std::vector<DetailLine>& lines) {
    struct Group {
        std::string folder;  // empty: not grouped
        // Points into `lines`, which outlives `groups`.
        const DetailLine* first;
        size_t count;
    };
    std::vector<Group> groups;
    for (const DetailLine& line : lines) {
        const size_t cut = line.path.find_last_of('\\');
        // The text before the last backslash; no backslash, or one only at the start, leaves
        // folder empty, so the line never groups. "C:\T\blobs\a" and "C:\T\blobs\b" with the same
        // text become "C:\T\blobs の中の 2 件: …".
        std::string folder = cut == std::string::npos || cut == 0 ? std::string{} : line.path.substr(0, cut);
        // Searches all groups, not just the last, so lines apart in the list still merge; groups
        // keep the order of their first line.
        const auto same = std::ranges::find_if(groups, [&](const Group& g) {
            return !folder.empty() && g.folder == folder && g.first->text == line.text;
        });
        if (same != groups.end()) {
            ++same->count;
        } else {
            groups.push_back({std::move(folder), &line, 1});
        }
    }
    std::vector<std::string> out;
    for (const Group& g : groups) {
        if (g.count > 1) {
            out.push_back(fmt::format("{} の中の {} 件: {}", g.folder, g.count, g.first->text));
        } else if (g.first->path.empty()) {
            out.push_back(g.first->text);
        } else {
            out.push_back(fmt::format("{}: {}", g.first->path, g.first->text));
        }
    }
    return out;
}

DetailLine unchecked_line(const UncheckedPath& entry) {
    using Kind = UncheckedPath::Kind;
    // Remote, NoAcls and Redirected describe the whole folder and carry no path, so they stand
    // alone and are never grouped; Redirected puts the real path into its text instead.
    switch (entry.kind) {
    case Kind::Remote: return {"", "ネットワーク上のフォルダなので、権限を確かめられません"};
    case Kind::NoAcls: return {"", "このドライブ（FAT・exFAT など）は権限を設定できないため、誰でも読み書きできます"};
    case Kind::Redirected:
        return {"", fmt::format("実際のパス（{}）が、起動したパスと違います（リンク・別名のドライブを経由しています）",
                                entry.path)};
    case Kind::Link: return {entry.path, "リンク（ジャンクション・シンボリックリンクなど）なので、確かめていません"};
    case Kind::Error: return {entry.path, fmt::format("権限を読めません（{}）", entry.text)};
    case Kind::UnknownAceTypes: return {entry.path, "解釈できない種類の権限の設定があります"};
    case Kind::TooDeep: return {entry.path, "フォルダが深すぎるため、中を確かめていません"};
    }
    return {};
}

}  // namespace

std::string join_account_names(const std::map<std::string, std::string>& names, const std::vector<std::string>& sids) {
    // No SIDs give an empty text.
    std::string out;
    for (const std::string& sid : sids) {
        if (!out.empty()) out += "、";
        const auto name = names.find(sid);
        out += name == names.end() ? sid : name->second;
    }
    return out;
}

std::string finding_text(const AccessFinding& finding, const std::map<std::string, std::string>& names) {
    const std::string accounts = join_account_names(names, finding.sids);
    switch (finding.kind) {
    case AccessKind::Read: return fmt::format("{} が中身を読めます", accounts);
    case AccessKind::WriteDelete: return fmt::format("{} が書き換え・削除をできます", accounts);
    case AccessKind::NewFilesInherit:
        return fmt::format("中に作るファイル・フォルダで、{} に読み取りか書き込みが許可されます", accounts);
    case AccessKind::DeleteRenameFolder:
        return fmt::format("{} が、このフォルダかその中の項目を削除・改名できます", accounts);
    case AccessKind::ChangePermissions: return fmt::format("{} が権限・所有者を変えられます", accounts);
    case AccessKind::OtherOwner: return fmt::format("所有者が {} です（所有者は権限を変えられます）", accounts);
    // NoDacl names no accounts, so the joined text goes unused.
    case AccessKind::NoDacl: return "権限の設定が無く、誰でもすべての操作ができます";
    }
    return {};
}

std::string unchecked_text(const UncheckedPath& entry) {
    const DetailLine line = unchecked_line(entry);
    // The same wording as a details line, without grouping.
    return line.path.empty() ? line.text : fmt::format("{}: {}", line.path, line.text);
}

FolderWarningText folder_warning_text(const FolderCheckReport& report) {
    FolderWarningText out;
    out.main = fmt::format("TAVIN は、コピーした内容の履歴を、暗号化せずに次のフォルダへ保存しています。\n{}\n", report.path);
    out.main += rights_sentence(report);
    // One sentence however many parent findings there are; their specifics go to the details.
    if (std::ranges::any_of(report.findings, &AccessFinding::parent)) {
        out.main += "\n親のフォルダが、ほかのアカウントから削除・改名か権限の変更をできる設定になっています"
                    "（フォルダごと差し替えられるおそれがあります。できることは「詳細」にあります）。";
    }
    if (!report.unchecked.empty()) out.main += "\n権限を確かめられないところがあります。";
    out.main += "\n\nTAVIN を終了してから、自分のユーザーフォルダの中（例: %LOCALAPPDATA%\\Programs\\TAVIN）へ"
                "フォルダごと移すことをお勧めします。手順は README の「置き場所と権限」を見てください。";

    std::vector<std::string> sections;
    // A section appears only when it has lines, so details stay empty for a report with neither
    // findings nor unchecked places.
    if (!report.findings.empty()) {
        std::vector<DetailLine> lines;
        for (const AccessFinding& f : report.findings) lines.push_back({f.path, finding_text(f, report.account_names)});
        sections.push_back(ui::format_detail_list("見つかったこと", grouped_lines(lines), kDetailLinesShown));
    }
    if (!report.unchecked.empty()) {
        std::vector<DetailLine> lines;
        for (const UncheckedPath& u : report.unchecked) lines.push_back(unchecked_line(u));
        sections.push_back(
            ui::format_detail_list("確かめられなかったこと", grouped_lines(lines), kDetailLinesShown));
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        if (i > 0) out.details += "\n";
        out.details += sections[i];
    }
    return out;
}

}  // namespace folder_security
