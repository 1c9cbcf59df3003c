/*
 * Starts the viewer's image loader and search worker and joins them at shut-down. Their threads
 * are kept in app.viewer_workers, and a start failure panics with the system's error code.
 */
#include "app/viewer_workers.hpp"

#include <fmt/format.h>

#include "app/app.hpp"
#include "runtime/panic.hpp"
#include "runtime/window_thread.hpp"
#include "runtime/wake.hpp"
#include "image_loader/image_loader_thread.hpp"
#include "viewer/image_results.hpp"
#include "viewer_search/search_thread.hpp"

namespace app {

namespace {

// A fault in the worker was reported when it happened; waiting ends either way.
void join(std::optional<Thread>& slot) {
    // An empty slot, never started or already joined, is skipped; the reset makes a second join do
    // nothing.
    if (!slot) return;
    wait_for_thread(*slot);
    slot.reset();
}

}  // namespace

void start_viewer_workers(App& app, HWND viewer) {
    auto loader = images::start_image_loader(app.store->data_dir(), images::image_ready_callback(viewer));
    if (!loader) panic(fmt::format("画像の読み込みスレッドを起動できない（{}）", loader.error().code()));
    // The viewer gets the loader's link before the thread is stored.
    viewer::attach_image_loader(viewer, std::move(loader->link));
    auto& threads = app.viewer_workers.emplace();
    threads.images = std::move(loader->thread);

    auto search = search::start_search_worker(app.store, wake_callback(viewer));
    if (!search) panic(fmt::format("検索スレッドを起動できない（{}）", search.error().code()));
    app.search_channels = std::move(search->channels);
    threads.search = std::move(search->thread);
}

void stop_search_worker(App& app) {
    // The channels are dropped before the join; the worker is joined once its channel is closed.
    app.search_channels.reset();
    if (app.viewer_workers) join(app.viewer_workers->search);
}

void join_image_loader(App& app) {
    if (app.viewer_workers) join(app.viewer_workers->images);
}

}  // namespace app
