#include "store/index_files.hpp"

#include <windows.h>

#include <mutex>
#include <string>
#include <unordered_set>

#include "store/data_files.hpp"
#include "store/index_text.hpp"
#include "store/io_error.hpp"
#include "utf/wide.hpp"
#include "win/atomic_write.hpp"

namespace store {
namespace {

template <typename Result, typename FromText>
std::expected<Result, StoreError> load_index(const std::filesystem::path& data_dir, std::string_view file,
                                             FromText from_text) {
    auto text = read_file_if_exists(data_dir / utf::widen(file));
    if (!text) return std::unexpected(std::move(text.error()));
    if (!*text) return Result{};
    return from_text(**text);
}

std::expected<void, StoreError> save_index(const std::filesystem::path& data_dir, std::string_view file,
                                           std::string_view text,
                                           std::optional<std::chrono::steady_clock::time_point> until = std::nullopt) {
    if (auto written = win::write_file_atomic(data_dir / utf::widen(file), text, until); !written) {
        return std::unexpected(io_error(written.error()));
    }
    return {};
}

// A long history's text runs to megabytes. Fresh memory that large comes
// from the system as pages that fault in one by one on every save (slowly
// under Windows), so one buffer serves every save. Saves hold the writers'
// lock, so its own lock is not waited for, except by the last save at the
// end of the program, which may come beside a writer; it also keeps two
// writes of history.toml from sharing its ".tmp" file. Not a thread-local
// buffer: under MinGW a thread-local object's destructor runs after the
// thread's storage has been freed, on memory another thread may own by then.
// Never destroyed: a save may still run while the program exits.
struct KeptText {
    std::timed_mutex mutex;
    std::string text;
};

KeptText& kept_history_text() {
    static KeptText* const kept = new KeptText;
    return *kept;
}

}  // namespace

std::expected<std::vector<EntryMeta>, StoreError> load_history_index(const std::filesystem::path& data_dir) {
    return load_index<std::vector<EntryMeta>>(data_dir, kHistoryIndexFile,
                                              [](std::string_view text) { return history_entries_from_text(text); });
}

std::expected<HistoryFile, StoreError> read_history_file(const std::filesystem::path& data_dir,
                                                         const SharedFormats& in_memory) {
    auto text = read_file_if_exists(data_dir / utf::widen(kHistoryIndexFile));
    if (!text) return std::unexpected(std::move(text.error()));
    HistoryFile file;
    if (!*text) return file;
    auto history = history_from_text(**text, in_memory, &file.entry_starts);
    if (!history) return std::unexpected(std::move(history.error()));
    file.history = std::move(*history);
    if (!file.entry_starts.empty()) file.text = std::make_shared<const std::string>(std::move(**text));
    return file;
}

std::expected<void, StoreError> save_history_index(const std::filesystem::path& data_dir,
                                                   const std::vector<EntryMeta>& entries,
                                                   std::optional<std::chrono::steady_clock::time_point> until) {
    auto& kept = kept_history_text();
    // A save already under way may be waiting for another program to let
    // go of the file: a deadline holds for that wait too.
    std::unique_lock lock(kept.mutex, std::defer_lock);
    if (!until) {
        lock.lock();
    } else if (!lock.try_lock_until(*until)) {
        return std::unexpected(io_error(win::SystemError::from_win32(ERROR_TIMEOUT)));
    }
    kept.text.clear();
    append_history_index_text(kept.text, entries);
    return save_index(data_dir, kHistoryIndexFile, kept.text, until);
}

std::expected<void, StoreError> save_history_index_pieces(const std::filesystem::path& data_dir,
                                                          const HistoryIndexPieces& pieces) {
    // Written a stretch at a time through the kept buffer: gathering the
    // whole text would take as much memory again as the pieces hold.
    constexpr std::size_t kStretch = 256 * 1024;
    auto& kept = kept_history_text();
    std::lock_guard lock(kept.mutex);
    auto file = win::AtomicFileWrite::begin(data_dir / utf::widen(kHistoryIndexFile));
    if (!file) return std::unexpected(io_error(file.error()));
    kept.text.clear();
    std::expected<void, win::SystemError> written;
    const auto write_kept = [&] {
        if (written) written = file->write(kept.text);
        kept.text.clear();
    };
    pieces.text_in_parts([&](std::string_view part) {
        kept.text += part;
        if (kept.text.size() >= kStretch) write_kept();
    });
    write_kept();
    if (written) written = file->finish();
    if (!written) return std::unexpected(io_error(written.error()));
    return {};
}

std::expected<void, StoreError> remove_from_history_index(const std::filesystem::path& data_dir,
                                                          const std::vector<EntryId>& ids) {
    auto entries = load_history_index(data_dir);
    if (!entries) return std::unexpected(std::move(entries.error()));
    const std::unordered_set<EntryId> drop(ids.begin(), ids.end());
    const auto dropped = std::erase_if(*entries, [&](const EntryMeta& e) { return drop.contains(e.id); });
    if (dropped == 0) return {};
    return save_history_index(data_dir, *entries);
}

std::expected<PinnedList, StoreError> load_pinned_index(const std::filesystem::path& data_dir) {
    return load_index<PinnedList>(data_dir, kPinnedIndexFile, pinned_tree_from_text);
}

std::expected<void, StoreError> save_pinned_index(const std::filesystem::path& data_dir, const PinnedList& tree) {
    const auto text = pinned_index_text(tree);
    if (!text) return std::unexpected(text.error());
    return save_index(data_dir, kPinnedIndexFile, *text);
}

}  // namespace store
