#include "ops/actions_worker.hpp"

#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "ops/temp_folder.hpp"
#include "ops_fixture.hpp"
#include "utf/wide.hpp"
#include "runtime/thread.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"

namespace {

using namespace ops;
using ops_test::unicode_text;

void write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A link to a folder: a symbolic link where the system makes one; Wine 8
// only pretends to, so there the Unix link is made directly.
bool make_folder_link(const std::filesystem::path& link, const std::filesystem::path& target) {
    if (::CreateSymbolicLinkW(link.c_str(), target.c_str(),
                              SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
        ::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto unix_name = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unix_name) return false;
    const auto unix_path = [&](const std::filesystem::path& p) {
        char* name = unix_name(p.c_str());
        std::string text = name ? name : "";
        ::HeapFree(::GetProcessHeap(), 0, name);
        return text;
    };
    std::wstring command = L"/bin/ln -s " + utf::widen(unix_path(target)) + L" " + utf::widen(unix_path(link));
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    ::WaitForSingleObject(pi.hProcess, 10000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return (::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

struct WorkerTest : ops_test::OpsFixture {};

TEST_F(WorkerTest, RequestsRunInOrderAndThoseQueuedBeforeTheCloseStillRun) {
    const auto a = add_history({unicode_text(L"a")});
    const auto b = add_history({unicode_text(L"b")});
    auto [sender, receiver] = app::make_channel<OpRequest>();
    // Queued before the worker starts and closed at once: the worker must
    // still carry out all three, in order.
    ASSERT_TRUE(sender.send(SendEntry{EntrySource::History, a.id}));
    ASSERT_TRUE(sender.send(SendEntryAsText{EntrySource::Pinned, b.id}));
    ASSERT_TRUE(sender.send(SendEntry{EntrySource::History, b.id}));
    sender.reset();
    auto thread = app::start_thread("tavin-actions", [&, r = std::make_shared<app::Receiver<OpRequest>>(
                                                             std::move(receiver))]() mutable {
        run_actions_worker(context, std::move(*r));
    });
    ASSERT_TRUE(thread);
    EXPECT_TRUE(thread->join());
    EXPECT_EQ(test::raw_text(source.get()), L"b");
    EXPECT_EQ(failures(), std::vector<std::string>{"クリップボードへ送れませんでした: 項目が見つかりません"});
}

TEST_F(WorkerTest, AFaultEndsTheWorkerAndLaterSendsAreRefused) {
    auto [sender, receiver] = app::make_channel<OpRequest>();
    int executed = 0;
    auto thread = app::start_thread("tavin-actions", [&, r = std::make_shared<app::Receiver<OpRequest>>(
                                                             std::move(receiver))]() mutable {
        run_actions_loop(context, *r, [&](OpsContext&, OpRequest) {
            if (++executed == 2) throw std::logic_error("broken invariant");
        });
    });
    ASSERT_TRUE(thread);
    ASSERT_TRUE(sender.send(ClearAllHistory{}));
    ASSERT_TRUE(sender.send(ClearAllHistory{}));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(thread->join()) << "the fault ended the thread";
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(executed, 2);
    EXPECT_FALSE(sender.send(ClearAllHistory{})) << "nobody receives any more";
}

TEST_F(WorkerTest, TheTemporaryFolderIsEmptiedAgainWhenTheWorkerEnds) {
    auto [sender, receiver] = app::make_channel<OpRequest>();
    auto thread = app::start_thread("tavin-actions", [&, r = std::make_shared<app::Receiver<OpRequest>>(
                                                             std::move(receiver))]() mutable {
        run_actions_worker(context, std::move(*r));
    });
    ASSERT_TRUE(thread);
    // Once a request has been carried out, the start's emptying is behind.
    ASSERT_TRUE(sender.send(SendEntry{EntrySource::History, store::EntryId{}}));
    ASSERT_TRUE(test::wait_until([&] { return !failures().empty(); }));
    std::filesystem::create_directories(context.temp_folder);
    write_file(context.temp_folder / L"opened.bmp", "x");

    sender.reset();
    EXPECT_TRUE(thread->join());
    EXPECT_FALSE(std::filesystem::exists(context.temp_folder));
}

TEST_F(WorkerTest, StartingRemovesTheTemporaryFolderButNeverGoesThroughALink) {
    const auto folder = context.temp_folder;
    std::filesystem::create_directories(folder / L"nested" / L"deeper");
    write_file(folder / L"old.bmp", "x");
    write_file(folder / L"nested" / L"deeper" / L"old.webp", "x");
    const test::TempDir outside;
    write_file(outside.path() / L"keep.txt", "precious");
    ASSERT_TRUE(make_folder_link(folder / L"link", outside.path()));

    auto [sender, receiver] = app::make_channel<OpRequest>();
    sender.reset();
    ::testing::internal::CaptureStderr();
    run_actions_worker(context, std::move(receiver));
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(test::read_file(outside.path() / L"keep.txt"), "precious");
    EXPECT_FALSE(std::filesystem::exists(folder / L"old.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / L"nested"));
    // Windows removes the link itself; Wine 8 cannot remove a Unix link, and
    // says so.
    if (::GetFileAttributesW((folder / L"link").c_str()) != INVALID_FILE_ATTRIBUTES) {
        EXPECT_NE(err.find("一時フォルダ " + utf::narrow(folder.native()) + " を消しきれませんでした: "),
                  std::string::npos)
            << err;
    } else {
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}

TEST_F(WorkerTest, AMissingTemporaryFolderIsNoErrorAndTheFolderIsNotMadeAgain) {
    auto [sender, receiver] = app::make_channel<OpRequest>();
    sender.reset();
    ::testing::internal::CaptureStderr();
    run_actions_worker(context, std::move(receiver));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(std::filesystem::exists(context.temp_folder));
}

// A TEMP set to the wrong place must not make emptying the picture folder
// delete the data folder or the program.
TEST(TempFolder, AFolderThatIsOrHoldsTheDataFolderOrTheProgramIsNotEmptied) {
    const test::TempDir base;
    const auto data = base.path() / L"Data";
    std::filesystem::create_directories(data / L"TAVIN");
    std::filesystem::create_directories(base.path() / L"DataX");
    const auto exe = data / L"TAVIN.exe";
    write_file(exe, "MZ");
    const auto elsewhere = base.path() / L"DataX";
    const struct {
        const char* name;
        std::filesystem::path folder;
        std::filesystem::path data_folder;
        bool refused;
    } cases[] = {
        {"the data folder's parent", base.path(), data, true},
        {"the data folder", data, data, true},
        {"the data folder in other letter case", base.path() / L"DATA", data, true},
        {"the program's folder, the data kept elsewhere", data, elsewhere, true},
        {"a folder inside the data folder", data / L"TAVIN", data, false},
        {"a sibling whose name begins alike", base.path() / L"DataX", data, false},
        {"a folder that does not exist", base.path() / L"Missing", data, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folder_holds_what_is_not_ours(c.folder, c.data_folder, exe), c.refused);
    }

    ::testing::internal::CaptureStderr();
    clear_temp_folder(base.path(), data);
    clear_temp_folder(data, data);
    const auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::exists(exe));
    EXPECT_TRUE(std::filesystem::exists(data / L"TAVIN"));
    const std::string told = "一時フォルダ " + utf::narrow(base.path().native()) +
                             " はデータフォルダか TAVIN.exe を含むため、中を消しません（環境変数 TEMP を確かめてください）";
    EXPECT_NE(err.find(told), std::string::npos) << err;
    EXPECT_EQ(err.find(told, err.find(told) + 1), std::string::npos) << "said once\n" << err;
}

TEST(TempFolder, IsTavinInTheUsersTemporaryFolder) {
    wchar_t expected[MAX_PATH + 1];
    ASSERT_NE(::GetTempPathW(MAX_PATH + 1, expected), 0u);
    EXPECT_EQ(actions_temp_folder(), std::filesystem::path(expected) / L"TAVIN");
}

}  // namespace
