/*
 * Checks the texts built from a FolderCheckReport: the main paragraph, the details list, single
 * finding and unchecked lines, the log summary, the task dialog description and the message shown
 * when stopping the check fails. The main text is the intro, then an optional rights sentence,
 * parent paragraph and unchecked paragraph, then the advice. The constants below hold those pieces
 * so each test can compose its expected text. The details list findings first and unchecked paths
 * second, grouping files of one folder and cutting long lists.
 */
#include "folder_security/warning_text.hpp"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include "folder_security/warning_dialog.hpp"

namespace {

using namespace folder_security;
using Kind = UncheckedPath::Kind;

constexpr const char* kFolder = R"(D:\Tools\TAVIN)";
// The intro names the folder on a line of its own.
constexpr const char* kIntro = "TAVIN は、コピーした内容の履歴を、暗号化せずに次のフォルダへ保存しています。\n"
                               "D:\\Tools\\TAVIN\n";
constexpr const char* kParentParagraph =
    "\n親のフォルダが、ほかのアカウントから削除・改名か権限の変更をできる設定になっています"
    "（フォルダごと差し替えられるおそれがあります。できることは「詳細」にあります）。";
// Added once whenever the report has any unchecked entry.
constexpr const char* kUncheckedParagraph = "\n権限を確かめられないところがあります。";
constexpr const char* kAdvice =
    "\n\nTAVIN を終了してから、自分のユーザーフォルダの中（例: %LOCALAPPDATA%\\Programs\\TAVIN）へ"
    "フォルダごと移すことをお勧めします。手順は README の「置き場所と権限」を見てください。";

// Builds the rights sentence around a list of rights joined by 、.
std::string rights(const char* list) { return fmt::format("\nほかのアカウントが、{}ことのできる設定になっています。", list); }

// The boolean is left false; the tests set it to true only for findings on parent folders.
AccessFinding finding(std::string path, AccessKind kind, std::vector<std::string> sids = {"S-1-1-0"}) {
    return {std::move(path), std::move(sids), false, kind};
}

// An unchecked entry alone gives no rights sentence. The Remote line has no path in front of it.
TEST(FolderWarningText, RemoteOnly) {
    const FolderCheckReport report{kFolder, {}, {{Kind::Remote, "", ""}}, {}};
    const FolderWarningText text = folder_warning_text(report);
    EXPECT_EQ(text.main, std::string(kIntro) + kUncheckedParagraph + kAdvice);
    EXPECT_EQ(text.details, "確かめられなかったこと:\n  ネットワーク上のフォルダなので、権限を確かめられません\n");
}

// The data file finding adds a right to read. The parent finding (flag true) adds the parent
// paragraph instead of a right. Account names stand in for SIDs in the details.
TEST(FolderWarningText, ReadableDataFileAndDeletableParent) {
    FolderCheckReport report{kFolder, {}, {}, {}};
    report.findings.push_back(finding(R"(D:\Tools\TAVIN\history.toml)", AccessKind::Read, {"S-1-5-32-545"}));
    report.findings.push_back({R"(D:\Tools)", {"S-1-5-11"}, true, AccessKind::DeleteRenameFolder});
    report.account_names = {{"S-1-5-32-545", R"(BUILTIN\Users)"}, {"S-1-5-11", R"(NT AUTHORITY\Authenticated Users)"}};
    const FolderWarningText text = folder_warning_text(report);
    EXPECT_EQ(text.main, std::string(kIntro) + rights("履歴を読む") + kParentParagraph + kAdvice);
    EXPECT_EQ(text.details,
              "見つかったこと:\n"
              "  D:\\Tools\\TAVIN\\history.toml: BUILTIN\\Users が中身を読めます\n"
              "  D:\\Tools: NT AUTHORITY\\Authenticated Users が、このフォルダかその中の項目を削除・改名できます\n");
}

// NoDacl on the folder itself grants three rights. The two details sections are split by a blank
// line, and an error entry shows its message in brackets.
TEST(FolderWarningText, FindingsAndUncheckedTogether) {
    FolderCheckReport report{kFolder, {}, {}, {}};
    report.findings.push_back(finding(kFolder, AccessKind::NoDacl, {}));
    report.unchecked.push_back(new_unchecked_error(R"(D:\Tools\TAVIN\blobs\x)", "アクセスが拒否されました。"));
    const FolderWarningText text = folder_warning_text(report);
    EXPECT_EQ(text.main, std::string(kIntro) +
                             rights("履歴を書き換え・削除する、TAVIN.exe を差し替える、権限を変える") +
                             kUncheckedParagraph + kAdvice);
    EXPECT_EQ(text.details,
              "見つかったこと:\n"
              "  D:\\Tools\\TAVIN: 権限の設定が無く、誰でもすべての操作ができます\n"
              "\n"
              "確かめられなかったこと:\n"
              "  D:\\Tools\\TAVIN\\blobs\\x: 権限を読めません（アクセスが拒否されました。）\n");
}

// The 25 Read findings for files directly under blobs that share a kind and SIDs collapse into one
// counted line, placed where the first of them was. 3.bin with a different kind and 9.bin with a
// different SID keep their own lines. In the unchecked list, the three errors with the same
// message under blobs group the same way. The TooDeep entries sit in different folders and stay
// separate, and the error with another message stays alone.
TEST(FolderWarningText, FilesOfOneFolderWithTheSameFindingShareALine) {
    FolderCheckReport report{kFolder, {}, {}, {}};
    for (int i = 0; i < 25; ++i) {
        report.findings.push_back(finding(fmt::format(R"(D:\Tools\TAVIN\blobs\{}.bin)", i), AccessKind::Read));
        if (i == 3) report.findings.push_back(finding(R"(D:\Tools\TAVIN\blobs\3.bin)", AccessKind::WriteDelete));
    }
    report.findings.push_back(finding(R"(D:\Tools\TAVIN\blobs\9.bin)", AccessKind::Read, {"S-1-5-32-545"}));
    report.findings.push_back(finding(R"(D:\Tools\TAVIN\history.toml)", AccessKind::Read));
    for (int i = 0; i < 3; ++i) {
        report.unchecked.push_back({Kind::TooDeep, fmt::format(R"(D:\Tools\TAVIN\blobs\{}\x)", i), ""});
        report.unchecked.push_back(new_unchecked_error(fmt::format(R"(D:\Tools\TAVIN\blobs\{})", i), "拒否"));
    }
    report.unchecked.push_back(new_unchecked_error(R"(D:\Tools\TAVIN\blobs\7)", "別の理由"));
    EXPECT_EQ(folder_warning_text(report).details,
              "見つかったこと:\n"
              "  D:\\Tools\\TAVIN\\blobs の中の 25 件: S-1-1-0 が中身を読めます\n"
              "  D:\\Tools\\TAVIN\\blobs\\3.bin: S-1-1-0 が書き換え・削除をできます\n"
              "  D:\\Tools\\TAVIN\\blobs\\9.bin: S-1-5-32-545 が中身を読めます\n"
              "  D:\\Tools\\TAVIN\\history.toml: S-1-1-0 が中身を読めます\n"
              "\n"
              "確かめられなかったこと:\n"
              "  D:\\Tools\\TAVIN\\blobs\\0\\x: フォルダが深すぎるため、中を確かめていません\n"
              "  D:\\Tools\\TAVIN\\blobs の中の 3 件: 権限を読めません（拒否）\n"
              "  D:\\Tools\\TAVIN\\blobs\\1\\x: フォルダが深すぎるため、中を確かめていません\n"
              "  D:\\Tools\\TAVIN\\blobs\\2\\x: フォルダが深すぎるため、中を確かめていません\n"
              "  D:\\Tools\\TAVIN\\blobs\\7: 権限を読めません（別の理由）\n");
}

// Each section shows five lines and then a count of the rest. 15 findings in separate folders give
// 5 lines and "10 more"; 21 unchecked entries give 5 lines and "16 more".
TEST(FolderWarningText, FiveLinesThenTheCountLeftOut) {
    FolderCheckReport report{kFolder, {}, {}, {}};
    for (int i = 0; i < 15; ++i) {
        report.findings.push_back(finding(fmt::format(R"(D:\Tools\TAVIN\blobs\{}\a.bin)", i), AccessKind::Read));
    }
    for (int i = 0; i < 21; ++i) report.unchecked.push_back({Kind::TooDeep, fmt::format("F{}", i), ""});
    std::string expected = "見つかったこと:\n";
    for (int i = 0; i < 5; ++i)
        expected += fmt::format("  D:\\Tools\\TAVIN\\blobs\\{}\\a.bin: S-1-1-0 が中身を読めます\n", i);
    expected += "  ほか 10 件\n\n確かめられなかったこと:\n";
    for (int i = 0; i < 5; ++i) expected += fmt::format("  F{}: フォルダが深すぎるため、中を確かめていません\n", i);
    expected += "  ほか 16 件\n";
    EXPECT_EQ(folder_warning_text(report).details, expected);
}

// Which rights a finding adds depends on its kind and its place. Read on the folder gives reading.
// WriteDelete on the folder gives rewriting plus replacing the executable, on a data file only
// rewriting, and on the executable (in any case) only replacing; a bare .exe or one inside blobs
// counts as rewriting. DeleteRenameFolder off a parent adds nothing. NoDacl adds changing
// permissions, and reading too for data files, deeper folders and paths outside the folder such as
// D:\. A forward-slash spelling with a trailing slash still counts as the folder itself.
TEST(FolderWarningText, RightsByKindAndPlace) {
    const std::string inside = std::string(kFolder) + "\\";
    struct Case {
        std::string path;
        AccessKind kind;
        const char* rights;  // empty: no rights sentence
    };
    const Case cases[] = {
        {kFolder, AccessKind::Read, "履歴を読む"},
        {inside + "history.toml", AccessKind::WriteDelete, "履歴を書き換え・削除する"},
        {kFolder, AccessKind::WriteDelete, "履歴を書き換え・削除する、TAVIN.exe を差し替える"},
        {inside + "TAVIN.EXE", AccessKind::WriteDelete, "TAVIN.exe を差し替える"},
        {inside + ".exe", AccessKind::WriteDelete, "履歴を書き換え・削除する"},
        {inside + "blobs\\a.exe", AccessKind::WriteDelete, "履歴を書き換え・削除する"},
        {inside + "blobs", AccessKind::NewFilesInherit, "中に新しく作られるファイルを読むか書き換える"},
        {inside + "config.toml", AccessKind::ChangePermissions, "権限を変える"},
        {inside + "config.toml", AccessKind::OtherOwner, "権限を変える"},
        {inside + "config.toml", AccessKind::DeleteRenameFolder, ""},
        {kFolder, AccessKind::NoDacl, "履歴を書き換え・削除する、TAVIN.exe を差し替える、権限を変える"},
        {R"(D:/Tools/TAVIN/)", AccessKind::NoDacl, "履歴を書き換え・削除する、TAVIN.exe を差し替える、権限を変える"},
        {inside + "tavin.exe", AccessKind::NoDacl, "TAVIN.exe を差し替える、権限を変える"},
        {inside + "Blobs", AccessKind::NoDacl, "履歴を書き換え・削除する、権限を変える"},
        {inside + "history.toml", AccessKind::NoDacl, "履歴を読む、履歴を書き換え・削除する、権限を変える"},
        {inside + "blobs\\blobs", AccessKind::NoDacl, "履歴を読む、履歴を書き換え・削除する、権限を変える"},
        {"D:\\", AccessKind::NoDacl, "履歴を読む、履歴を書き換え・削除する、権限を変える"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FolderCheckReport report{kFolder, {finding(c.path, c.kind)}, {}, {}};
        // An empty rights entry means the main text has no rights sentence at all.
        const std::string sentence = *c.rights ? rights(c.rights) : "";
        EXPECT_EQ(folder_warning_text(report).main, kIntro + sentence + kAdvice);
    }
}

TEST(FolderWarningText, EachRightOnceInItsFixedOrderAndParentsNamedNoRights) {
    const std::string inside = std::string(kFolder) + "\\";
    FolderCheckReport report{kFolder, {}, {}, {}};
    report.findings.push_back(finding(inside + "blobs", AccessKind::ChangePermissions));
    report.findings.push_back(finding(inside + "history.toml", AccessKind::NoDacl, {}));
    report.findings.push_back(finding(inside + "pinned.toml", AccessKind::Read));
    report.findings.push_back({"D:\\", {"S-1-1-0"}, true, AccessKind::NoDacl});
    EXPECT_EQ(folder_warning_text(report).main,
              kIntro + rights("履歴を読む、履歴を書き換え・削除する、権限を変える") + kParentParagraph + kAdvice);
}

// Known SIDs are shown by name and unknown ones as they are, joined by 、 in the given order.
// NoDacl names no accounts.
TEST(FindingText, EachKindWithItsAccounts) {
    const std::map<std::string, std::string> names = {{"S-1-5-32-545", R"(BUILTIN\Users)"}, {"S-1-1-0", "Everyone"}};
    const std::vector<std::string> sids = {"S-1-5-32-545", "S-1-5-21-9", "S-1-1-0"};
    const std::string who = R"(BUILTIN\Users、S-1-5-21-9、Everyone)";
    const std::pair<AccessKind, std::string> cases[] = {
        {AccessKind::Read, who + " が中身を読めます"},
        {AccessKind::WriteDelete, who + " が書き換え・削除をできます"},
        {AccessKind::NewFilesInherit, "中に作るファイル・フォルダで、" + who + " に読み取りか書き込みが許可されます"},
        {AccessKind::DeleteRenameFolder, who + " が、このフォルダかその中の項目を削除・改名できます"},
        {AccessKind::ChangePermissions, who + " が権限・所有者を変えられます"},
        {AccessKind::OtherOwner, "所有者が " + who + " です（所有者は権限を変えられます）"},
        {AccessKind::NoDacl, "権限の設定が無く、誰でもすべての操作ができます"},
    };
    for (const auto& [kind, text] : cases) EXPECT_EQ(finding_text({"p", sids, false, kind}, names), text);
}

// Remote and NoAcls lines carry no path. Redirected puts its path inside the sentence. The other
// kinds start with the path and a colon, and new_unchecked_error's message appears in brackets.
TEST(UncheckedText, EachKind) {
    const std::pair<UncheckedPath, std::string> cases[] = {
        {{Kind::Remote, "", ""}, "ネットワーク上のフォルダなので、権限を確かめられません"},
        {{Kind::NoAcls, "", ""}, "このドライブ（FAT・exFAT など）は権限を設定できないため、誰でも読み書きできます"},
        {{Kind::Redirected, R"(E:\real)", ""},
         "実際のパス（E:\\real）が、起動したパスと違います（リンク・別名のドライブを経由しています）"},
        {{Kind::Link, R"(C:\d\blobs\j)", ""}, "C:\\d\\blobs\\j: リンク（ジャンクション・シンボリックリンクなど）なので、確かめていません"},
        {new_unchecked_error(R"(C:\d)", "フォルダが見つかりません"), "C:\\d: 権限を読めません（フォルダが見つかりません）"},
        {{Kind::UnknownAceTypes, R"(C:\d)", ""}, "C:\\d: 解釈できない種類の権限の設定があります"},
        {{Kind::TooDeep, R"(C:\d\blobs\1)", ""}, "C:\\d\\blobs\\1: フォルダが深すぎるため、中を確かめていません"},
    };
    for (const auto& [entry, text] : cases) EXPECT_EQ(unchecked_text(entry), text);
}

// A default report gives an empty folder name and two zero counts.
TEST(CheckSummary, CountsFindingsAndUnchecked) {
    FolderCheckReport report{kFolder, {finding(kFolder, AccessKind::Read), finding(kFolder, AccessKind::WriteDelete)},
                             {{Kind::Remote, "", ""}}, {}};
    EXPECT_EQ(fmt_check_summary(report), "保存先のフォルダの権限の確認（D:\\Tools\\TAVIN）: 問題 2 件、確かめられないもの 1 件");
    EXPECT_EQ(fmt_check_summary({}), "保存先のフォルダの権限の確認（）: 問題 0 件、確かめられないもの 0 件");
}

// Only the two custom buttons are shown, with 1001 as the default. choice_of_button maps 1002 to
// StopChecking and other ids, such as 2 (IDCANCEL), to KeepUsing.
TEST(FolderWarningDialog, TextsButtonsAndChoices) {
    const FolderCheckReport report{kFolder, {}, {{Kind::NoAcls, "", ""}}, {}};
    const ui::TaskDialogText dialog = folder_warning_dialog(report);
    EXPECT_EQ(dialog.window_title, "保存先のフォルダの権限");
    EXPECT_EQ(dialog.main_instruction, "保存先のフォルダの権限を見直してください");
    EXPECT_EQ(dialog.content, folder_warning_text(report).main);
    EXPECT_EQ(dialog.expanded, folder_warning_text(report).details);
    EXPECT_EQ(dialog.footer,
              "拒否の設定を含めた実際のアクセスまでは確かめていません。この確認は「設定」の「全般」で止められます。");
    EXPECT_EQ(dialog.icon, ui::DialogIcon::Warning);
    EXPECT_EQ(dialog.buttons, (std::vector<ui::DialogButton>{{1001, "このまま使う"}, {1002, "今後は確かめない"}}));
    EXPECT_EQ(dialog.common_buttons, ui::CommonButtons::None);
    EXPECT_EQ(dialog.default_button, 1001);

    EXPECT_EQ(choice_of_button(1001), FolderWarningChoice::KeepUsing);
    EXPECT_EQ(choice_of_button(1002), FolderWarningChoice::StopChecking);
    EXPECT_EQ(choice_of_button(2), FolderWarningChoice::KeepUsing);  // Esc or the close box
}

// The Io kind's description is followed by the error's own message in brackets.
TEST(StopCheckingFailureText, NamesTheSettingsError) {
    EXPECT_EQ(stop_checking_failure_text({config::ConfigError::Kind::Io, "アクセスが拒否されました。 (os error 5)"}),
              "「今後は確かめない」を設定ファイルに保存できませんでした（次の起動でまた確かめます）: "
              "ファイルを読み書きできません（アクセスが拒否されました。 (os error 5)）");
}

}  // namespace
