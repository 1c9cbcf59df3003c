#pragma once

#include <expected>
#include <filesystem>
#include <memory>

#include "runtime/notice_queue.hpp"
#include "runtime/thread.hpp"
#include "store/store.hpp"
#include "viewer_search/search_blob_file.hpp"
#include "viewer_search/search_request.hpp"
#include "win/system_error.hpp"

namespace search {

// Opens blob files in the folder `blobs` of the data folder.
BlobOpener blob_file_opener(std::filesystem::path data_dir);

// Body of the thread "tavin-search": the worker with an empty text cache,
// reading blob texts from the store's data folder.
void search_thread_main(SearchWorkerChannels channels, std::shared_ptr<store::Store> store, app::WakeCallback wake);

// The running worker as start-up keeps it: the user interface's channel ends
// (releasing them ends the worker) and the thread to join at shut-down.
struct SearchWorker {
    SearchChannels channels;
    app::Thread thread;
};

std::expected<SearchWorker, win::SystemError> start_search_worker(std::shared_ptr<store::Store> store,
                                                                  app::WakeCallback wake);

}  // namespace search
