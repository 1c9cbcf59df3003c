#pragma once

// The actions worker's surroundings for the tests: a real store in a
// temporary data folder (from the capture tests), the real clipboard with a
// watcher window as its owner, a notice queue that counts its wake-ups, and
// a temporary folder standing in for the user's.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clipboard/capture_fixture.hpp"
#include "ops/actions_worker.hpp"
#include "ops/ops_context.hpp"
#include "runtime/notice.hpp"
#include "store/records.hpp"
#include "win/unique.hpp"

namespace ops_test {

class OpsFixture : public capture_test::CaptureFixture {
protected:
    void SetUp() override;

    // The settings as the worker reads them, changed in place.
    template <typename F>
    void change_settings(F&& f) {
        settings->update(std::forward<F>(f));
    }

    // A history entry with these formats, as a capture makes it.
    store::EntryMeta add_history(std::vector<store::StoredFormat> formats);
    // A pinned item with these formats at the end of `folder` (the top level
    // without one), with its own blob files.
    store::EntryMeta add_pinned(std::vector<store::StoredFormat> formats,
                                const std::optional<store::EntryId>& folder = std::nullopt);

    void run(ops::OpRequest request) { ops::execute(context, std::move(request)); }

    // Every notice queued since the last call, in order.
    std::vector<app::Notice> take_all_notices();
    // The ActionFailed notices among them, as "title: detail".
    std::vector<std::string> failures();
    // Wake-ups since the last call (those of queued notices included).
    int take_wakes() { return wakes->exchange(0); }

    std::vector<store::StoredFormat> load(const store::EntryId& id, bool pinned);
    store::PinnedList pinned_in_memory();

    test::TempDir user_temp;
    std::shared_ptr<std::atomic<int>> wakes = std::make_shared<std::atomic<int>>(0);
    app::NoticeSink sink;
    ops::OpsContext context;
};

// Another process holding a file open without sharing it, so that nothing
// can read, replace or delete it, as long as the object lives (the tests run
// as root, so attributes alone would not stop a write).
class PeerLockingFile {
public:
    explicit PeerLockingFile(const std::filesystem::path& path);
    ~PeerLockingFile();
    PeerLockingFile(const PeerLockingFile&) = delete;
    PeerLockingFile& operator=(const PeerLockingFile&) = delete;

private:
    win::UniqueHandle ready_;
    win::UniqueHandle release_;
    win::UniqueHandle process_;
};

store::StoredFormat unicode_text(std::wstring_view text);
store::StoredFormat named_format(std::string name, std::string_view bytes);
// A bottom-up 24-bit bitmap of w × h pixels, each pixel's colour from its place.
store::StoredFormat dib_format(int32_t width, int32_t height);

}  // namespace ops_test
