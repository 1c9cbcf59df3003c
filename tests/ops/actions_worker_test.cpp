#include "ops/actions_worker.hpp"

#include <fstream>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

#include "ops/image_jobs.hpp"
#include "ops/temp_folder.hpp"
#include "ops_fixture.hpp"
#include "store/store_test_helpers.hpp"
#include "utf/wide.hpp"
#include "runtime/thread.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"
#include "win/final_path.hpp"

namespace {

using namespace ops;
using ops_test::dib_format;
using ops_test::unicode_text;

void write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Whether the name exists and the system resolves it to the target.
bool leads_to(const std::filesystem::path& link, const std::filesystem::path& target) {
    const auto resolved = win::final_path(link.native());
    const auto wanted = win::final_path(target.native());
    return resolved && wanted && *resolved == *wanted;
}

using UnixName = char*(CDECL*)(const wchar_t*);

// Wine's own entry point; none on Windows.
UnixName wine_unix_name() {
    return reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

// Runs a Unix command under Wine, which gives no handle to wait on: the
// caller waits for what the command does.
bool run_unix(const std::wstring& program, const std::vector<std::filesystem::path>& paths) {
    const auto unix_name = wine_unix_name();
    if (!unix_name) return false;
    std::wstring command = program;
    for (const auto& p : paths) {
        char* name = unix_name(p.c_str());
        command += L" " + utf::widen(name ? name : "");
        ::HeapFree(::GetProcessHeap(), 0, name);
    }
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    if (pi.hThread) ::CloseHandle(pi.hThread);
    if (pi.hProcess) ::CloseHandle(pi.hProcess);
    return true;
}

// A link to a file or folder for the object's life: a symbolic link where
// the system makes one; Wine 8 only pretends to, so there a Unix link is
// made (which Wine marks as a link for a folder, not for a file). made()
// says whether the name leads to the target. The link alone is removed at
// the end: deleting through a Unix link under Wine would delete its target.
class TestLink {
public:
    TestLink(std::filesystem::path link, const std::filesystem::path& target) : link_(std::move(link)) {
        const DWORD kind = std::filesystem::is_directory(target) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
        if (!wine_unix_name()) {
            made_ = ::CreateSymbolicLinkW(link_.c_str(), target.c_str(),
                                          kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
                    leads_to(link_, target);
        } else if (run_unix(L"/bin/ln -s", {target, link_})) {
            made_ = test::wait_until([&] { return leads_to(link_, target); });
        }
    }
    ~TestLink() {
        if (!made_) return;
        if (wine_unix_name()) {
            run_unix(L"/bin/rm -f", {link_});
            EXPECT_TRUE(test::wait_until([&] { return ::GetFileAttributesW(link_.c_str()) == INVALID_FILE_ATTRIBUTES; }));
        } else if (!::DeleteFileW(link_.c_str())) {
            ::RemoveDirectoryW(link_.c_str());
        }
    }
    TestLink(const TestLink&) = delete;
    TestLink& operator=(const TestLink&) = delete;

    bool made() const { return made_; }

private:
    std::filesystem::path link_;
    bool made_ = false;
};

// A name of the program's own form for a picture of the entry.
std::wstring picture_name(uint8_t entry, uint8_t copy, std::string_view extension = ".bmp") {
    return utf::widen(store_test::id(entry).text() + "-" + store_test::id(copy).text() + std::string(extension));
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

// Only the pictures the program writes are its own to remove; a link with
// such a name, marked as one or not, is left with what it leads to.
TEST_F(WorkerTest, StartingRemovesOnlyTheProgramsOwnPicturesAndNothingALinkLeadsTo) {
    const auto folder = context.pictures->path();
    std::filesystem::create_directories(folder / L"nested");
    const std::vector<std::wstring> own = {picture_name(1, 2), picture_name(1, 3, ".webp"), picture_name(4, 5)};
    for (const auto& name : own) write_file(folder / name, "BM");
    ::SetFileAttributesW((folder / own[2]).c_str(), FILE_ATTRIBUTE_READONLY);
    const std::vector<std::wstring> others = {L"notes.txt", L"old.bmp", picture_name(1, 2, ".txt"),
                                              L"nested\\" + picture_name(6, 7)};
    for (const auto& name : others) write_file(folder / name, "x");
    const test::TempDir outside;
    write_file(outside.path() / L"config.toml", "precious");
    const auto file_link = folder / picture_name(8, 9);
    const TestLink to_file(file_link, outside.path() / L"config.toml");
    ASSERT_TRUE(to_file.made());
    const TestLink to_folder(folder / L"link", outside.path());
    ASSERT_TRUE(to_folder.made());

    auto [sender, receiver] = app::make_channel<OpRequest>();
    sender.reset();
    ::testing::internal::CaptureStderr();
    run_actions_worker(context, std::move(receiver));
    const std::string err = ::testing::internal::GetCapturedStderr();

    for (const auto& name : own) EXPECT_FALSE(std::filesystem::exists(folder / name)) << utf::narrow(name);
    for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(folder / name)) << utf::narrow(name);
    EXPECT_EQ(test::read_file(outside.path() / L"config.toml"), "precious");
    EXPECT_TRUE(leads_to(file_link, outside.path() / L"config.toml"));
    EXPECT_TRUE(leads_to(folder / L"link", outside.path()));
    EXPECT_NE(err.find("一時ファイル " + utf::narrow(file_link.native()) + " はほかの場所を指すため、消しません"),
              std::string::npos)
        << err;
}

TEST_F(WorkerTest, AFolderLeftEmptyIsRemovedAndTheEndLeavesThePicturesStillOnTheirWay) {
    const auto folder = context.pictures->path();
    std::filesystem::create_directories(folder);
    write_file(folder / picture_name(1, 2), "BM");
    ::testing::internal::CaptureStderr();
    empty_picture_folder(*context.pictures);
    EXPECT_FALSE(std::filesystem::exists(folder));
    empty_picture_folder(*context.pictures);  // missing: no error
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // A picture handed to the shell a moment ago stays until the next start.
    std::filesystem::create_directories(folder);
    write_file(folder / picture_name(1, 2), "BM");
    write_file(folder / picture_name(3, 4), "BM");
    auto opening = admit_image_job(context.image_jobs, std::chrono::steady_clock::now(), store_test::id(3));
    ASSERT_TRUE(opening);
    const auto started = std::chrono::steady_clock::now();
    finish_picture_folder(PicturesAtEnd{*context.pictures, context.image_jobs}, started + std::chrono::milliseconds(200));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(folder / picture_name(1, 2)));
    EXPECT_TRUE(std::filesystem::exists(folder / picture_name(3, 4)));
}

TEST_F(WorkerTest, AMissingTemporaryFolderIsNoErrorAndTheFolderIsNotMadeAgain) {
    auto [sender, receiver] = app::make_channel<OpRequest>();
    sender.reset();
    ::testing::internal::CaptureStderr();
    run_actions_worker(context, std::move(receiver));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(std::filesystem::exists(context.pictures->path()));
}

// A TEMP set to the wrong place must not make emptying the picture folder
// delete the data folder or the program.
TEST(TempFolder, AFolderThatIsOrHoldsTheDataFolderOrTheProgramIsRefused) {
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

    const auto missing = usable_picture_folder(base.path() / L"Missing", data);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->path(), base.path() / L"Missing");
    EXPECT_EQ(usable_picture_folder(data, data).error(),
              "一時フォルダ " + utf::narrow(data.native()) +
                  " はデータフォルダか TAVIN.exe を含むため、画像を書き出すのに使えません（環境変数 TEMP を確かめてください）");
    EXPECT_EQ(usable_picture_folder({}, data).error(), kNoPictureFolder);
}

// The picture-form files in the folder, with their contents.
std::map<std::wstring, std::string> pictures_in(const std::filesystem::path& folder) {
    std::map<std::wstring, std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const auto name = e.path().filename().wstring();
        if (picture_copy_entry(utf::narrow(name))) found[name] = test::read_file(e.path());
    }
    return found;
}

// A TEMP that leads to the data folder: the worker says why once, and no
// road writes a picture there or removes one, not even a copy of an entry
// that it clears or deletes, whose name says it is the program's own.
TEST_F(WorkerTest, NoRoadWritesIntoARefusedFolderOrRemovesFromIt) {
    const auto picture = add_history({dib_format(2, 2)});
    const auto text = add_history({unicode_text(L"text")});
    context.pictures = usable_picture_folder(dir.path(), dir.path());
    ASSERT_FALSE(context.pictures);
    const std::string refusal = context.pictures.error();
    for (const auto& entry : {picture.id, text.id, store_test::id(9)}) {
        write_file(dir.path() / utf::widen(entry.text() + "-" + store_test::id(7).text() + ".bmp"), "left by another run");
    }
    const auto before = pictures_in(dir.path());

    ::testing::internal::CaptureStderr();
    auto worker = start_actions_worker(context);
    ASSERT_TRUE(worker);
    EXPECT_FALSE(worker->pictures) << "nothing for the end to empty";
    ASSERT_TRUE(worker->requests.send(OpenImageFile{EntrySource::History, picture.id}));
    ASSERT_TRUE(worker->requests.send(ShowImageInFolder{EntrySource::History, picture.id}));
    ASSERT_TRUE(worker->requests.send(DeleteItem{EntrySource::History, text.id}));
    ASSERT_TRUE(worker->requests.send(ClearAllHistory{}));
    worker->requests.reset();
    EXPECT_TRUE(worker->thread.join());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), refusal + "\n");

    EXPECT_TRUE(history().empty()) << "the requests themselves were carried out";
    EXPECT_EQ(failures(), (std::vector<std::string>{"画像を開けませんでした: " + refusal,
                                                    "画像を書き出してフォルダで表示できませんでした: " + refusal}));
    EXPECT_EQ(pictures_in(dir.path()), before);
}

TEST(TempFolder, IsTavinInTheUsersTemporaryFolder) {
    wchar_t expected[MAX_PATH + 1];
    ASSERT_NE(::GetTempPathW(MAX_PATH + 1, expected), 0u);
    EXPECT_EQ(actions_temp_folder(), std::filesystem::path(expected) / L"TAVIN");
}

}  // namespace
