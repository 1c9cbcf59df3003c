/*
 * Checks the OpenImageFile and ShowImageInFolder requests and how ClearAllHistory waits on their
 * jobs. ImageTest replaces the system shell with FakeShell, whose jobs record each path and mode
 * and block while hold is set until release() is called. wait_for_calls shows that a job has
 * reached the shell, and jobs_ended waits for the ImageJobs count to fall back to zero. Each open
 * writes the entry's bitmap into the picture folder under a name starting with the entry id,
 * either the stored WebP blob or a BMP built from the DIB, and then hands that path to the shell.
 */
#include "ops/image_requests.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "images/byte_order.hpp"
#include "images/dib_fixture.hpp"
#include "ops/temp_folder.hpp"
#include "ops_fixture.hpp"
#include "store/allocation_limit.hpp"
#include "store/live_store_helpers.hpp"
#include "store/store_test_helpers.hpp"
#include "support/wait.hpp"
#include "utf/wide.hpp"

namespace {

using namespace ops;
using namespace std::chrono_literals;
using ops_test::dib_format;
using ops_test::unicode_text;

// Stands in for the shell, which would open windows of other programs: it
// notes each call and, while held, keeps its job running.
struct FakeShell {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::filesystem::path, ImageMode>> calls;
    // While true, every job waits inside the shell until release() clears it.
    bool hold = false;
    // Returned by every job; nullopt means the shell call succeeded.
    std::optional<std::string> failure;

    // The call is recorded and announced before the wait, so wait_for_calls sees it while the job
    // is still held.
    ShellJob job(ImageMode mode) {
        return [this, mode](const std::filesystem::path& path) {
            std::unique_lock lock(mutex);
            calls.emplace_back(path, mode);
            changed.notify_all();
            changed.wait(lock, [&] { return !hold; });
            return failure;
        };
    }
    void release() {
        std::lock_guard lock(mutex);
        hold = false;
        changed.notify_all();
    }
    // Waits at most 10 s and returns false on timeout.
    bool wait_for_calls(size_t n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return calls.size() >= n; });
    }
};

// An 8-bit bitmap, which is stored as it came (the WebP blobs take 24 and
// 32 bits only).
store::StoredFormat palette_dib(uint32_t colours_used = 0, int32_t width = 4) {
    // The built DIB carries a 256-entry colour table of 1024 bytes after the 40-byte header;
    // offset 32 is biClrUsed, so 0 keeps the full table and a large value claims a table longer
    // than the data.
    auto dib = test::make_dib({.width = width, .height = 2, .bits = 8, .colours_used = 256},
                              [](uint32_t x, uint32_t) { return std::array<uint8_t, 4>{static_cast<uint8_t>(x)}; });
    test::put_u32(dib, 32, colours_used);
    return {"CF_DIB", std::move(dib), CF_DIB};
}

// Returns the names of the files directly in the folder, so a test can compare the folder before
// and after a run.
std::set<std::wstring> names_in(const std::filesystem::path& folder) {
    std::set<std::wstring> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().wstring());
    return names;
}

struct ImageTest : ops_test::OpsFixture {
    void SetUp() override {
        OpsFixture::SetUp();
        context.shell = ImageShell{shell->job(ImageMode::Open), shell->job(ImageMode::ShowInFolder)};
    }
    // Held jobs are released first, otherwise jobs_ended could never see zero.
    void TearDown() override {
        shell->release();
        EXPECT_TRUE(jobs_ended());
    }
    // Job threads end on their own; this waits for the count to come back.
    bool jobs_ended() {
        // Polls every 5 ms for at most 10 s.
        for (const auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
            if (context.image_jobs->running() == 0) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // A job's failure arrives from its own thread after run() returns, so notices are collected
    // until count is reached or the limit passes.
    std::vector<std::string> failures_within(std::chrono::milliseconds limit, size_t count) {
        std::vector<std::string> out;
        for (const auto until = std::chrono::steady_clock::now() + limit;
             out.size() < count && std::chrono::steady_clock::now() < until;) {
            for (auto& f : failures()) out.push_back(std::move(f));
            std::this_thread::sleep_for(5ms);
        }
        return out;
    }
    std::filesystem::path last_file() {
        std::lock_guard lock(shell->mutex);
        return shell->calls.empty() ? std::filesystem::path{} : shell->calls.back().first;
    }

    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
};

TEST_F(ImageTest, AStoredWebpGoesOutByteForByteAndAnyOtherBitmapAsABmpFile) {
    const auto picture = add_history({unicode_text(L"caption"), dib_format(3, 2)});
    ASSERT_TRUE(picture.formats[1].blob.ends_with(".webp"));
    run(OpenImageFile{EntrySource::History, picture.id});
    ASSERT_TRUE(shell->wait_for_calls(1));
    const auto webp = last_file();
    EXPECT_EQ(webp.parent_path(), context.pictures->path());
    EXPECT_TRUE(webp.filename().string().starts_with(picture.id.text() + "-")) << webp;
    EXPECT_EQ(webp.extension(), ".webp");
    // The WebP file is a byte-for-byte copy of the stored blob.
    EXPECT_EQ(test::read_file(webp), test::read_file(dir / "blobs" / picture.formats[1].blob));

    run(OpenImageFile{EntrySource::History, picture.id});
    ASSERT_TRUE(shell->wait_for_calls(2));
    EXPECT_NE(last_file(), webp) << "every opening writes a file of its own";

    const auto palette = palette_dib();
    const auto pinned = add_pinned({palette});
    ASSERT_TRUE(pinned.formats[0].blob.ends_with(".bin"));
    run(ShowImageInFolder{EntrySource::Pinned, pinned.id});
    ASSERT_TRUE(shell->wait_for_calls(3));
    EXPECT_EQ(shell->calls.back().second, ImageMode::ShowInFolder);
    const auto bmp = test::read_file(last_file());
    EXPECT_EQ(last_file().extension(), ".bmp");
    // The BMP file is the DIB with a 14-byte file header in front: its size field at offset 2 is
    // the file length, and the pixel offset is 14 + 40 + 1024 = 1078.
    ASSERT_EQ(bmp.size(), palette.data.size() + 14);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size());
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(dib::read_u32_le(bytes, 2), bmp.size());
    EXPECT_EQ(dib::read_u32_le(bytes, 10), 14u + 40u + 1024u);
    EXPECT_TRUE(std::equal(palette.data.begin(), palette.data.end(), bytes.begin() + 14));

    const auto text = add_history({unicode_text(L"no picture")});
    run(OpenImageFile{EntrySource::History, text.id});
    // An entry with text only reaches the shell never, reports no failure and counts no wake.
    EXPECT_TRUE(jobs_ended());
    EXPECT_EQ(shell->calls.size(), 3u) << "an entry without a bitmap opens nothing";
    EXPECT_EQ(failures(), std::vector<std::string>{});
    EXPECT_EQ(take_wakes(), 0);
}

TEST_F(ImageTest, FourJobsRunAtOnceAndTheFifthIsRefused) {
    const auto picture = add_history({dib_format(2, 2)});
    shell->hold = true;
    // With the shell held, four jobs take every slot and the fifth request is refused with a
    // notice naming the limit.
    for (int n = 0; n < 5; ++n) run(OpenImageFile{EntrySource::History, picture.id});
    ASSERT_TRUE(shell->wait_for_calls(4));
    EXPECT_EQ(context.image_jobs->running(), 4u);
    EXPECT_EQ(failures(), std::vector<std::string>{
                              "画像を開けませんでした: ほかの画像を開いている途中です（同時に開けるのは 4 件まで）"});

    shell->release();
    ASSERT_TRUE(jobs_ended());
    // Once the held jobs end, a new request finds room again.
    run(ShowImageInFolder{EntrySource::History, picture.id});
    ASSERT_TRUE(shell->wait_for_calls(5));
    EXPECT_EQ(failures(), std::vector<std::string>{});
}

TEST_F(ImageTest, FailuresOnTheWorkerGiveTheSlotBackAndThoseOfTheJobComeAsNotices) {
    const auto picture = add_history({dib_format(2, 2)});
    const auto broken = add_history({palette_dib(0x40000000)});
    std::filesystem::remove(dir / "blobs" / picture.formats[0].blob);
    // These three fail on the worker before any job starts: a missing blob, a colour table larger
    // than the data, and a history id looked up among the pinned items; each reports at once and
    // holds no slot.
    run(OpenImageFile{EntrySource::History, picture.id});
    run(ShowImageInFolder{EntrySource::History, broken.id});
    run(OpenImageFile{EntrySource::Pinned, picture.id});
    EXPECT_EQ(failures(), (std::vector<std::string>{
                              "画像を開けませんでした: 項目のデータ（CF_DIB）が見つからないか、壊れています",
                              "画像を書き出してフォルダで表示できませんでした: "
                              "画像のデータが壊れています（色テーブルがデータ長を超えている）",
                              "画像を開けませんでした: 項目が見つかりません",
                          }));
    EXPECT_EQ(context.image_jobs->running(), 0u);

    const auto good = add_history({dib_format(2, 2)});
    // A plain file stands where a parent of the picture folder should be, so the folder cannot be
    // made; the open fails and the slot count stays at zero.
    test::write_file(user_temp / "file", "in the way");
    context.pictures = usable_picture_folder(user_temp / "file" / "TAVIN", dir.path());
    run(OpenImageFile{EntrySource::History, good.id});
    const auto reported = failures();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("画像を開けませんでした: 一時フォルダを作れません（")) << reported[0];
    EXPECT_EQ(context.image_jobs->running(), 0u);

    context.pictures = usable_picture_folder(user_temp / "TAVIN", dir.path());
    // A failure from the shell comes back later as a notice under the show-in-folder title.
    shell->failure = "関連付けがありません";
    run(ShowImageInFolder{EntrySource::History, good.id});
    EXPECT_EQ(failures_within(10s, 1),
              std::vector<std::string>{"画像を書き出してフォルダで表示できませんでした: 関連付けがありません"});
}

// The worker reads the picture while it holds the store's writers' lock: a
// failure there must be the request's, and the store must go on.
TEST_F(ImageTest, MemoryRunningOutWhileReadingThePictureLeavesTheStoreWorking) {
    const auto picture = add_history({dib_format(256, 256)});
    // At 8 bits per pixel and a width of 65536, each row takes 65536 bytes, so the two rows need
    // 131072 bytes, well above the 64 KiB limit.
    const auto palette = add_history({palette_dib(0, 65536)});
    {
        test::AllocationLimit limit(64 * 1024);
        run(OpenImageFile{EntrySource::History, palette.id});
    }
    const auto reported = failures();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("画像を開けませんでした: ")) << reported[0];
    // A normal open still reaches the shell afterwards, so the failed read left the store usable.
    run(OpenImageFile{EntrySource::History, picture.id});
    ASSERT_TRUE(shell->wait_for_calls(1));
    EXPECT_EQ(failures(), std::vector<std::string>{});
}

// Clearing the history takes its pictures back from the folder only once
// the programs they were handed to have been started on them; a pinned
// item's picture stays until the end of the run.
TEST_F(ImageTest, ClearingTheHistoryRemovesItsPicturesOnceTheirJobsEndAndKeepsPinnedOnes) {
    const auto history_picture = add_history({dib_format(2, 2)});
    const auto pinned_picture = add_pinned({dib_format(2, 2)});
    std::atomic<bool> there_at_its_end{false};
    // Wraps the held open job to record whether its file still exists when the job returns.
    context.shell.open = [&, held = shell->job(ImageMode::Open)](const std::filesystem::path& path) {
        auto result = held(path);
        there_at_its_end = std::filesystem::exists(path);
        return result;
    };
    shell->hold = true;
    run(ShowImageInFolder{EntrySource::Pinned, pinned_picture.id});
    run(OpenImageFile{EntrySource::History, history_picture.id});
    ASSERT_TRUE(shell->wait_for_calls(2));
    // The two jobs run side by side: each file is told by its entry.
    const auto file_of = [&](const store::EntryId& id) {
        for (const auto& [path, mode] : shell->calls)
            if (utf::narrow(path.filename().wstring()).starts_with(id.text())) return path;
        return std::filesystem::path{};
    };
    const auto pinned_file = file_of(pinned_picture.id);
    const auto history_file = file_of(history_picture.id);
    ASSERT_FALSE(pinned_file.empty() || history_file.empty());

    // Clearing runs on its own thread because it waits for the held history job.
    std::thread clearing([&] { run(ClearAllHistory{}); });
    // The job is let go once the clearing has emptied the history and waits.
    ASSERT_TRUE(test::wait_until([&] { return (*store->lock_data())->history.empty(); }));
    shell->release();
    clearing.join();
    // The history picture was still there when its job ended, is gone after clearing, and the
    // pinned picture remains.
    EXPECT_TRUE(there_at_its_end) << "removed only after the job that opens it";
    EXPECT_FALSE(std::filesystem::exists(history_file));
    EXPECT_TRUE(std::filesystem::exists(pinned_file));
}

// Clearing waits only for the pictures of the entries it clears: with none,
// a pinned item's picture still on its way holds nothing up.
TEST_F(ImageTest, ClearingAnEmptyHistoryWaitsForNoPicture) {
    const auto pinned_picture = add_pinned({dib_format(2, 2)});
    shell->hold = true;
    run(OpenImageFile{EntrySource::Pinned, pinned_picture.id});
    ASSERT_TRUE(shell->wait_for_calls(1));
    const auto started = std::chrono::steady_clock::now();
    run(ClearAllHistory{});
    // Clearing an empty history returns in well under kImageJobsWait even though a pinned job is
    // still held.
    EXPECT_LT(std::chrono::steady_clock::now() - started, kImageJobsWait / 2);
    EXPECT_TRUE(std::filesystem::exists(last_file()));
}

// A picture folder that holds the data folder is never emptied, so nothing
// is written into it: the open is refused with the reason.
TEST_F(ImageTest, OpeningIntoARefusedPictureFolderIsRefusedWithTheReason) {
    const auto picture = add_history({dib_format(2, 2)});
    // A picture folder that is the data folder is refused, and the open reports the refusal's own
    // text.
    context.pictures = usable_picture_folder(dir.path(), dir.path());
    ASSERT_FALSE(context.pictures);
    const auto before = names_in(dir.path());
    run(OpenImageFile{EntrySource::History, picture.id});
    EXPECT_EQ(failures(), std::vector<std::string>{"画像を開けませんでした: " + context.pictures.error()});
    EXPECT_EQ(names_in(dir.path()), before) << "no picture written into the data folder";
    EXPECT_TRUE(shell->calls.empty());
}

// Wine has no program for either picture type: the user is told so, with
// what Windows says about it.
TEST_F(ImageTest, TheSystemShellWithoutAProgramForTheFileGivesItsMessage) {
    // The real shell is set before the skip check; the test runs only under Wine, found through
    // the wine_get_version export of ntdll.
    context.shell = ImageShell{};
    if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) GTEST_SKIP() << "Windows opens it";
    const auto picture = add_history({dib_format(2, 2)});
    run(OpenImageFile{EntrySource::History, picture.id});
    // The real shell can be slow, so this waits up to 30 s.
    const auto reported = failures_within(30s, 1);
    ASSERT_EQ(reported.size(), 1u);
    // The program's own words, then the system's reason in brackets.
    const std::string words =
        "画像を開けませんでした: 関連付けで開くアプリを起動できませんでした。.webp のファイルを開くアプリが決まっているか確かめてください（";
    EXPECT_TRUE(reported[0].starts_with(words)) << reported[0];
    EXPECT_TRUE(reported[0].ends_with("）")) << reported[0];
    EXPECT_GT(reported[0].size(), words.size() + std::string("）").size()) << "with the system's reason";
}

}  // namespace
