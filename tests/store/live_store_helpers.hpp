#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <future>
#include <set>
#include <string>

#include "support/temp_dir.hpp"
#include "support/wait.hpp"
#include "store/blob_files.hpp"
#include "store/blob_names.hpp"
#include "store/entry_rules.hpp"
#include "store/index_files.hpp"
#include "store/new_item.hpp"
#include "store/new_item_write.hpp"
#include "store/removal.hpp"
#include "store/retention.hpp"
#include "store/store_open.hpp"
#include "store_test_helpers.hpp"

// A real store on real files in a temporary folder, and the store work of
// the capture and of deleting a history entry as their workers do it.
namespace live_test {

inline std::shared_ptr<config::SharedConfig> settings(uint32_t max, bool persist = true) {
    config::Config c;
    c.history.max = max;
    c.history.save_on_exit = persist;
    c.history.save_on_change = false;
    return config::make_shared_config(std::move(c));
}

inline std::filesystem::path blob_path(const std::filesystem::path& data, std::string_view name) {
    return data / "blobs" / std::u8string(name.begin(), name.end());
}

inline bool blob_exists(const std::filesystem::path& data, std::string_view name) {
    return std::filesystem::exists(blob_path(data, name));
}

// Names of the files in `blobs`, lower-cased.
inline std::set<std::string> blob_files_on_disk(const std::filesystem::path& data) {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(data / "blobs"))
        out.insert(store::ascii_lowercase_name(e.path().filename().string()));
    return out;
}

inline void names_of(const store::EntryMeta& e, std::set<std::string>& out) {
    for (const auto& f : e.formats) {
        out.insert(store::ascii_lowercase_name(f.blob));
        if (f.thumb) out.insert(store::ascii_lowercase_name(*f.thumb));
    }
}

// Makes every write of `path` through the atomic write fail until it goes
// away: the file is read-only and held open by another "program" that does
// not share deletion (Wine lets a rename replace a read-only file, and the
// tests run as root, so the open handle is what blocks it there).
class BlockedFile {
public:
    explicit BlockedFile(std::filesystem::path path) : path_(std::move(path)) {
        EXPECT_TRUE(::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY));
        handle_ = ::CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
    }
    BlockedFile(const BlockedFile&) = delete;
    BlockedFile& operator=(const BlockedFile&) = delete;
    ~BlockedFile() { release(); }

    void release() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        ::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    }

private:
    std::filesystem::path path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

inline store::StoredFormat text_format(std::u16string_view text) {
    auto data = store_test::utf16(text);
    data.push_back(0);
    data.push_back(0);
    return store_test::format("CF_UNICODETEXT", std::move(data), 13);
}

// Writes the item's blob files and puts it at the front of the history,
// trimming to the retention limit, as the capture does.
inline std::expected<store::EntryMeta, store::StoreOpError> capture(const std::shared_ptr<store::Store>& s,
                                                                    std::vector<store::StoredFormat> formats) {
    auto op = store::begin_op_with_deletes(s);
    if (!op) return std::unexpected(op.error());
    const auto history_settings = s->config().read([](const config::Config& c) { return c.history; });
    auto meta = store::write_new_item(s->data_dir(), store::new_item_with_id(std::move(formats)));
    if (!meta) return std::unexpected(store::StoreOpError::store(meta.error()));
    std::vector<store::HistoryEntry> removed;
    std::optional<std::vector<store::EntryMeta>> snapshot;
    {
        auto data = s->lock_data();
        if (!data) return std::unexpected(data.error());
        (*data)->history.push_front({*meta});
        ++(*data)->revision;
        removed = store::trim_history((*data)->history, history_settings);
        if (s->persist_history()) snapshot = store::snapshot_history(**data);
    }
    if (auto done = store::finish_entry_removal(*s, op->pending, std::move(removed), std::move(snapshot)); !done)
        return std::unexpected(store::StoreOpError::wrapping(store::StoreOpError::Kind::HistoryWriteFailedKept,
                                                             done.error()));
    return *meta;
}

// Takes a history entry out, as the deletion of one entry does. False when
// it was not there.
inline std::expected<bool, store::StoreOpError> delete_entry(const std::shared_ptr<store::Store>& s,
                                                             const store::EntryId& id) {
    auto op = store::begin_op_with_deletes(s);
    if (!op) return std::unexpected(op.error());
    std::optional<store::HistoryEntry> removed;
    {
        auto data = s->lock_data();
        if (!data) return std::unexpected(data.error());
        removed = store::remove_history_entry(**data, id);
    }
    if (!removed) return false;
    auto snapshot = store::snapshot_history_if_persisted(*s);
    if (!snapshot) return std::unexpected(snapshot.error());
    std::vector<store::HistoryEntry> list;
    list.push_back(std::move(*removed));
    if (auto done = store::finish_entry_removal(*s, op->pending, std::move(list), std::move(*snapshot)); !done)
        return std::unexpected(store::StoreOpError::wrapping(store::StoreOpError::Kind::HistoryWriteFailedRemoved,
                                                             done.error()));
    return true;
}

inline std::vector<store::EntryMeta> memory_history(store::Store& s) {
    auto data = s.lock_data();
    EXPECT_TRUE(data);
    return data ? store::snapshot_history(**data) : std::vector<store::EntryMeta>{};
}

inline std::vector<store::EntryId> ids(const std::vector<store::EntryMeta>& entries) {
    std::vector<store::EntryId> out;
    for (const auto& e : entries) out.push_back(e.id);
    return out;
}

inline size_t pending_count(store::Store& s) {
    auto pending = s.lock_pending_deletes();
    EXPECT_TRUE(pending);
    return pending ? (*pending)->size() : 0;
}

// The tree as pinned.toml keeps it: items lose their hash and preview.
inline store::PinnedList as_in_pinned_index(store::PinnedList tree) {
    for (auto& node : tree) {
        if (auto* folder = node.folder()) {
            folder->children = as_in_pinned_index(std::move(folder->children));
        } else {
            auto& item = std::get<store::EntryMeta>(node.value);
            item.hash = 0;
            item.preview.reset();
        }
    }
    return tree;
}

// An operation that fails with an exception while it holds one of the
// store's locks; the store is halted for good afterwards.
inline void fail_while_holding(store::Store& s, store::StoreLock lock) {
    try {
        if (lock == store::StoreLock::Data) {
            auto held = s.lock_data();
            throw std::runtime_error("fails midway");
        }
        auto held = s.lock_pending_deletes();
        throw std::runtime_error("fails midway");
    } catch (const std::runtime_error&) {
    }
}

// A store opened on an empty temporary data folder, with no retention limit.
class OpenedStore : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = store::open_store(dir_.path(), settings(0));
        ASSERT_TRUE(opened);
        store_ = *opened;
    }
    const std::filesystem::path& data() const { return dir_.path(); }

    test::TempDir dir_;
    std::shared_ptr<store::Store> store_;
};

// Fails the test (instead of hanging it) when `f` does not finish in time.
template <typename F>
void within(std::chrono::milliseconds limit, F f) {
    auto done = std::async(std::launch::async, std::move(f));
    if (done.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "did not finish in time: deadlock";
        std::fflush(stdout);
        std::_Exit(3);  // the stuck thread cannot be joined
    }
    done.get();
}

}  // namespace live_test
