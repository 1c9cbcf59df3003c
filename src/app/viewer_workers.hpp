#pragma once

#include <optional>

#include <windows.h>

#include "runtime/thread.hpp"

namespace app {

class App;

// The viewer's two workers, joined at shut-down in their own places: the
// search worker once its channel is closed, the image loader once the viewer
// (which holds the loader's request channel) is destroyed.
struct ViewerWorkerThreads {
    std::optional<Thread> images;
    std::optional<Thread> search;
};

// The image loader, then the search worker, both answering the viewer. A
// worker that cannot start is a fault: the viewer has no way without it.
void start_viewer_workers(App& app, HWND viewer);

// Closes the search channel and waits for the worker to end.
void stop_search_worker(App& app);

// Waits for the image loader, whose channel the viewer's end closed.
void join_image_loader(App& app);

}  // namespace app
