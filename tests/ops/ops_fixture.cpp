/*
 * Implements the OpsFixture helpers shared by the ops tests. SetUp builds an OpsContext from the
 * fixture's store, settings and window, plus a notice sink whose wake callback bumps the wake
 * counter, a picture folder under the user temp folder and a fresh ImageJobs. add_history and
 * add_pinned put entries into the store, while load and pinned_in_memory read them back. failures
 * turns the queued ActionFailed notices into their formatted text. PeerLockingFile starts
 * file_lock_peer.exe and waits until it holds a file open, and the last three functions build the
 * StoredFormat values the tests use.
 */
#include "ops_fixture.hpp"
#include "utf/wide.hpp"

#include "images/dib_fixture.hpp"
#include "runtime/data_folder.hpp"
#include "runtime/notice_queue.hpp"
#include "store/entry_data.hpp"
#include "store/live_store_helpers.hpp"
#include "store/new_item.hpp"
#include "store/new_item_write.hpp"
#include "store/pinned_commit.hpp"
#include "store/store_open.hpp"

namespace ops_test {

void OpsFixture::SetUp() {
    CaptureFixture::SetUp();
    // Each wake the sink makes increments the counter in wakes.
    sink = app::make_notice_sink([counter = wakes] { ++*counter; });
    context = ops::OpsContext{ops::usable_picture_folder(user_temp.path() / L"TAVIN", dir.path()),
                              store,
                              settings,
                              window,
                              sink,
                              std::make_shared<ops::ImageJobs>()};
}

store::EntryMeta OpsFixture::add_history(std::vector<store::StoredFormat> formats) {
    auto added = live_test::capture(store, std::move(formats));
    // A failed capture records a test failure with the store's message and returns an empty
    // EntryMeta, so the test goes on.
    EXPECT_TRUE(added) << (added ? "" : store::display(added.error()));
    return added ? *added : store::EntryMeta{};
}

store::EntryMeta OpsFixture::add_pinned(std::vector<store::StoredFormat> formats,
                                        const std::optional<store::EntryId>& folder) {
    auto op = store::begin_op_with_deletes(store);
    EXPECT_TRUE(op);
    // The item's files are written first and only then committed into the pinned list; if either
    // step fails, an empty EntryMeta comes back after the failure is recorded.
    auto meta = store::write_new_item(dir.path(), store::new_item_with_id(std::move(formats)));
    EXPECT_TRUE(meta);
    if (!op || !meta) return {};
    EXPECT_TRUE(store::commit_new_pinned_item(*store, op->pending, *meta, folder));
    return *meta;
}

std::vector<app::Notice> OpsFixture::take_all_notices() { return app::take_notices(*sink.queue); }

std::vector<std::string> OpsFixture::failures() {
    std::vector<std::string> out;
    for (const auto& notice : take_all_notices()) {
        // Notices of any other kind are dropped.
        if (const auto* failed = std::get_if<app::ActionFailed>(&notice)) out.push_back(app::fmt_action_failed(*failed));
    }
    return out;
}

std::vector<store::StoredFormat> OpsFixture::load(const store::EntryId& id, bool pinned) {
    auto op = store::begin_op(store);
    EXPECT_TRUE(op);
    if (!op) return {};
    // The pinned flag chooses whether the id is looked up among pinned items or in history.
    auto loaded = store::get_entry(*store, *op, id, pinned);
    EXPECT_TRUE(loaded) << (loaded ? "" : store::display(loaded.error()));
    return loaded ? loaded->formats : std::vector<store::StoredFormat>{};
}

store::PinnedList OpsFixture::pinned_in_memory() {
    auto tree = store::snapshot_pinned(*store);
    EXPECT_TRUE(tree);
    return tree ? *tree : store::PinnedList{};
}

PeerLockingFile::PeerLockingFile(const std::filesystem::path& path) {
    // The event names include the process id, so test processes running side by side do not share
    // events; both events are manual-reset and start unsignalled.
    const std::wstring base = L"tavin-test-lock-" + std::to_wstring(::GetCurrentProcessId()) + L"-";
    ready_.reset(::CreateEventW(nullptr, TRUE, FALSE, (base + L"ready").c_str()));
    release_.reset(::CreateEventW(nullptr, TRUE, FALSE, (base + L"release").c_str()));
    const auto exe = app::exe_folder() / L"file_lock_peer.exe";
    std::wstring command =
        L"\"" + exe.wstring() + L"\" \"" + path.wstring() + L"\" " + base + L"ready " + base + L"release";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into its command line, hence the mutable buffer from
    // command.data().
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "cannot start file_lock_peer";
        return;
    }
    process_.reset(pi.hProcess);
    ::CloseHandle(pi.hThread);
    HANDLE either[] = {ready_.get(), process_.get()};
    // WAIT_OBJECT_0 means the ready event fired first; a peer that exits early, for example
    // because it could not open the file, fails this check.
    EXPECT_EQ(::WaitForMultipleObjects(2, either, FALSE, 10000), WAIT_OBJECT_0) << "the peer did not open the file";
}

// Signals release and then waits up to 10 s for the peer to exit.
PeerLockingFile::~PeerLockingFile() {
    ::SetEvent(release_.get());
    if (process_) ::WaitForSingleObject(process_.get(), 10000);
}

store::StoredFormat unicode_text(std::wstring_view text) {
    return {"CF_UNICODETEXT", test::utf16_bytes(text), CF_UNICODETEXT};
}

store::StoredFormat named_format(std::string name, std::string_view bytes) {
    const UINT id = ::RegisterClipboardFormatW(utf::widen(name).c_str());
    return {std::move(name), test::bytes_of(bytes), id};
}

store::StoredFormat dib_format(int32_t width, int32_t height) {
    // Each pixel's colour is derived from x and y, so neighbouring pixels differ; the fourth byte
    // is 0.
    auto dib = test::make_dib({width, height}, [](uint32_t x, uint32_t y) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5),
                                      static_cast<uint8_t>(x + y), 0};
    });
    return {"CF_DIB", std::move(dib), CF_DIB};
}

}  // namespace ops_test
