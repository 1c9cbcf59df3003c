#pragma once

// A real store in a temporary data folder, the clipboard's owner windows and
// the notice queue, for the capture, the capture worker and the restore.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clipboard/capture_notices.hpp"
#include "clipboard/clipboard_window.hpp"
#include "clipboard_fixture.hpp"
#include "config/shared_config.hpp"
#include "runtime/notice.hpp"
#include "store/entry_data.hpp"
#include "store/store.hpp"
#include "support/temp_dir.hpp"

namespace capture_test {

// Persisted (history.toml written after every capture), the default filters.
config::Config persisted_settings();

// The text of CF_UNICODETEXT bytes up to the first NUL: Wine ends text
// formats with a NUL of its own, so texts are compared, not bytes.
std::wstring text_of(const std::vector<uint8_t>& utf16);

// A CF_HDROP block with wide names.
test::Bytes hdrop_bytes(const std::vector<std::wstring>& paths);

class CaptureFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // A new store on an empty data folder.
    void open_store(const config::Config& settings);
    // A new start on the data folder as the store before left it, after
    // `meanwhile` (a hand edit, say) while no store is open.
    void restart(const std::function<void()>& meanwhile = {});

    // Another program's copy: the clipboard emptied and these formats set.
    void copy(const std::vector<std::pair<UINT, test::Bytes>>& formats) { test::raw_write(source.get(), formats); }
    void copy_text(std::wstring_view text) { copy({{CF_UNICODETEXT, test::utf16_bytes(text)}}); }

    // One capture with the current settings, as the worker makes it.
    void capture();

    // Whether the viewer was woken since the last call.
    bool viewer_woken();
    std::vector<app::ActionFailed> take_notices();

    std::vector<store::EntryMeta> history();
    std::vector<store::EntryMeta> history_file();
    std::vector<std::string> blob_files();
    store::LoadedEntry load(const store::EntryId& id);
    // The formats kept in memory for the newest entry.
    std::vector<store::StoredFormat> newest_in_memory();

    test::TempDir dir;
    test::OwnerWindow source;
    test::OwnerWindow viewer;
    test::OwnerWindow watcher;
    std::shared_ptr<clipboard::ClipboardWindow> window;
    std::shared_ptr<clipboard::CaptureNotices> notices;
    std::shared_ptr<config::SharedConfig> settings;
    std::shared_ptr<store::Store> store;
};

}  // namespace capture_test
