/*
 * Sets up each capture test and reads back what a capture left behind. SetUp points a
 * ClipboardWindow at the watcher window, makes a notice sink whose wake does nothing so notices
 * only queue, and opens a store on the emptied temporary folder. capture() runs one
 * capture_clipboard with the current settings and a wake aimed at the viewer window; viewer_woken
 * and take_notices then drain what it sent. The readers look at three places: the in-memory
 * history under the data lock, history.toml on disk, and the blobs folder. restart and open_store
 * both need an open store first, because they close it.
 */
#include "capture_fixture.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "clipboard/capture.hpp"
#include "runtime/messages.hpp"
#include "runtime/notice_queue.hpp"
#include "runtime/wake.hpp"
#include "store/index_files.hpp"
#include "store/store_open.hpp"

namespace capture_test {

// Only save_on_change is set; every other field keeps the Config defaults, including the default
// format filters the tests count on.
config::Config persisted_settings() {
    config::Config c;
    c.history.save_on_change = true;
    return c;
}

// Two bytes make one wide character, as on Windows, so an odd last byte is dropped. For example,
// the bytes of L"hi" plus a NUL give three characters, and the result is cut to L"hi"; with no
// NUL, find returns npos and the whole text is kept.
std::wstring text_of(const std::vector<uint8_t>& utf16) {
    std::wstring text(utf16.size() / 2, L'\0');
    std::memcpy(text.data(), utf16.data(), text.size() * 2);
    return text.substr(0, text.find(L'\0'));
}

// The 20-byte header starts as zeros. pFiles is stored as the little-endian value 20, so the names
// begin right after the header, and fWide sits at offset 16.
test::Bytes hdrop_bytes(const std::vector<std::wstring>& paths) {
    test::Bytes b(20, 0);
    b[0] = 20;  // pFiles
    b[16] = 1;  // fWide
    for (const auto& p : paths) {
        const auto unit = test::utf16_bytes(p);
        b.insert(b.end(), unit.begin(), unit.end());
    }
    // The last two zero bytes close the list of names.
    b.push_back(0);
    b.push_back(0);
    return b;
}

// The watcher window becomes the clipboard window's handle, and that is the window write_formats
// uses in the tests.
void CaptureFixture::SetUp() {
    window = std::make_shared<clipboard::ClipboardWindow>();
    window->window = watcher.get();
    notices = std::make_shared<clipboard::CaptureNotices>();
    notices->sink = app::make_notice_sink([] {});
    open_store(persisted_settings());
}

// Each call starts from an empty folder. Any store that is open is closed first, and a failed
// close stops the setup. Every file and subfolder, blobs included, is then removed, and a new
// SharedConfig replaces settings, so earlier history never leaks into a case.
void CaptureFixture::open_store(const config::Config& c) {
    if (store) {
        ASSERT_TRUE(store::close(*store));
        store.reset();
    }
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
    settings = config::make_shared_config(c);
    auto opened = store::open_store(dir.path(), settings);
    ASSERT_TRUE(opened) << store::display(opened.error());
    store = *opened;
}

// Unlike open_store, this keeps the folder and the settings. meanwhile runs while no store is
// open, so a hand edit it makes is what the next open reads.
void CaptureFixture::restart(const std::function<void()>& meanwhile) {
    ASSERT_TRUE(store::close(*store));
    store.reset();
    if (meanwhile) meanwhile();
    auto opened = store::open_store(dir.path(), settings);
    ASSERT_TRUE(opened) << store::display(opened.error());
    store = *opened;
}

void CaptureFixture::capture() {
    // A fresh snapshot is taken on every call, so a settings->replace made between captures
    // applies to the next capture.
    clipboard::capture_clipboard(settings->snapshot(), *window, store, *notices, app::wake_callback(viewer.get()));
}

// Removes every pending wake for the viewer window, so several wakes count as one and the next
// call sees only wakes sent after this one.
bool CaptureFixture::viewer_woken() {
    MSG msg;
    bool woken = false;
    while (::PeekMessageW(&msg, viewer.get(), app::WM_APP_WAKE, app::WM_APP_WAKE, PM_REMOVE)) woken = true;
    return woken;
}

std::vector<app::ActionFailed> CaptureFixture::take_notices() {
    std::vector<app::ActionFailed> out;
    // Only ActionFailed notices are returned; any other kind in the queue is drained and dropped.
    for (auto& n : app::take_notices(*notices->sink.queue)) {
        if (auto* failed = std::get_if<app::ActionFailed>(&n)) out.push_back(std::move(*failed));
    }
    return out;
}

std::vector<store::EntryMeta> CaptureFixture::history() {
    auto data = store->lock_data();
    EXPECT_TRUE(data);
    // If the lock fails, the failure is recorded and an empty history is returned, so the test
    // goes on.
    return data ? store::snapshot_history(**data) : std::vector<store::EntryMeta>{};
}

std::vector<store::EntryMeta> CaptureFixture::history_file() {
    auto entries = store::load_history_index(dir.path());
    EXPECT_TRUE(entries);
    return entries ? *entries : std::vector<store::EntryMeta>{};
}

// The names are sorted so comparisons don't depend on the order of the directory listing.
// directory_iterator throws if the blobs folder is missing.
std::vector<std::string> CaptureFixture::blob_files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "blobs")) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

store::LoadedEntry CaptureFixture::load(const store::EntryId& id) {
    // The read goes through a store operation, as other readers' do. On failure it returns an
    // empty LoadedEntry after recording the error text.
    auto op = store::begin_op(store);
    EXPECT_TRUE(op);
    auto loaded = store::get_entry(*store, *op, id, false);
    EXPECT_TRUE(loaded) << (loaded ? "" : store::display(loaded.error()));
    return loaded ? *loaded : store::LoadedEntry{};
}

// Returns a copy of the newest entry's in-memory formats, or an empty list when the lock fails or
// the history is empty.
std::vector<store::StoredFormat> CaptureFixture::newest_in_memory() {
    auto data = store->lock_data();
    if (!data || (*data)->history.empty()) return {};
    return *(*data)->history.front().data;
}

}  // namespace capture_test
