/*
 * Starts the search worker on its own thread and fills its context. Blob files are opened through
 * store::BlobReader in the store's data folder, and file sizes come from a sizer that shares the
 * first-rows turn. Read-ahead runs on two extra threads, whose priority drops when background is
 * asked. start_search_worker makes the channel pair, keeps the user interface end, and moves the
 * worker end into the new thread, which runs search_worker until it returns.
 */
#include "viewer_search/search_thread.hpp"

#include <windows.h>

#include <utility>

#include "store/blob_reader.hpp"
#include "viewer_search/search_blob_sizes.hpp"
#include "viewer_search/search_worker.hpp"

namespace search {
namespace {

// Threads that read texts beside the worker. Under Wine two keep its server
// busy with the openings of files; more wait on one another there.
constexpr std::size_t kReaderThreads = 2;

class StoreBlobFile final : public BlobTextFile {
public:
    explicit StoreBlobFile(store::BlobReader reader) : reader_(std::move(reader)) {}
    std::optional<uint64_t> length() override { return reader_.length(); }
    // The reader fills out with at most count bytes; false means the read failed.
    bool read(std::size_t count, std::vector<uint8_t>& out) override { return reader_.read_up_to(count, out); }

private:
    store::BlobReader reader_;
};

}  // namespace

BlobOpener blob_file_opener(std::filesystem::path data_dir) {
    return [data_dir = std::move(data_dir)](std::string_view name) -> std::unique_ptr<BlobTextFile> {
        auto reader = store::BlobReader::open(data_dir, name);
        // A blob that cannot be opened gives nullptr to the caller.
        if (!reader) return nullptr;
        return std::make_unique<StoreBlobFile>(std::move(*reader));
    };
}

void search_thread_main(SearchWorkerChannels channels, std::shared_ptr<store::Store> store, app::WakeCallback wake) {
    // turn is copied before channels is moved into the context, since the sizer and the context
    // both need it.
    auto turn = channels.turn;
    auto opener = blob_file_opener(store->data_dir());
    auto sizer = blob_file_sizer(store->data_dir(), turn);
    SearchContext context;
    context.channels = std::move(channels);
    context.store = std::move(store);
    context.wake = std::move(wake);
    context.open_blob = std::move(opener);
    context.blob_sizes = std::move(sizer);
    context.first_rows_turn = std::move(turn);
    context.read_ahead.emplace();
    context.read_ahead->set_background = [](bool background) {
        ::SetThreadPriority(::GetCurrentThread(), background ? THREAD_PRIORITY_LOWEST : THREAD_PRIORITY_NORMAL);
    };
    context.read_ahead->threads = kReaderThreads;
    context.read_ahead->start_thread = [](std::function<void()> body) -> std::function<void()> {
        auto thread = app::start_thread("tavin-search-read", std::move(body));
        // If the thread cannot start, an empty function is returned in place of a joiner.
        if (!thread) return {};
        // Holding the thread by shared pointer lets the lambda be copied, as std::function
        // requires.
        return [thread = std::make_shared<app::Thread>(std::move(*thread))] { thread->join(); };
    };
    search_worker(context);
}

std::expected<SearchWorker, win::SystemError> start_search_worker(std::shared_ptr<store::Store> store,
                                                                  app::WakeCallback wake) {
    auto [ui, worker] = make_search_channels();
    // The body is copied into the thread's start record; shared ownership
    // lets the receiving end travel through the copyable std::function.
    auto ends = std::make_shared<SearchWorkerChannels>(std::move(worker));
    auto thread = app::start_thread("tavin-search", [ends, store = std::move(store), wake = std::move(wake)]() mutable {
        search_thread_main(std::move(*ends), std::move(store), std::move(wake));
    });
    // On failure the worker's channel end is released with the lambda, and the error is returned.
    if (!thread) return std::unexpected(thread.error());
    return SearchWorker{std::move(ui), std::move(*thread)};
}

}  // namespace search
