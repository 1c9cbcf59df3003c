/*
 * Stress-tests `SharedConfig` for torn reads. Three reader threads keep taking `snapshot()` copies
 * and running `read()` callbacks while the main thread applies 1999 updates. Each update sets
 * width, sound-file length and height to match one counter. A reader that ever sees those values
 * out of step counts a torn read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "config/shared_config.hpp"

namespace {

TEST(SharedConfig, ReadersAlwaysCopyAWholeChange) {
    // Every value the readers can see keeps width, height and the length of
    // the sound file in step.
    config::Config start = config::default_config();
    // Width and height start equal so the readers' checks hold before the first update.
    start.general.viewer_width = start.general.viewer_height = 0;
    // The readers capture `shared` and the atomics by reference, and the main thread joins them
    // before they go out of scope.
    const auto shared = config::make_shared_config(start);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            // The loop spins until the writer sets `done`, so each reader checks as many states as
            // it can meanwhile.
            while (!done) {
                const config::Config copy = shared->snapshot();
                if (copy.general.viewer_width != copy.general.viewer_height ||
                    copy.history.sound_file.size() != copy.general.viewer_width % 64)
                    ++torn;
                if (!shared->read([](const config::Config& c) {
                        return c.general.viewer_width == c.general.viewer_height;
                    }))
                    ++torn;
            }
        });
    }
    // `replace` is called while the readers already run, so swapping in a whole config is
    // exercised alongside `update`.
    shared->replace(start);
    for (uint32_t i = 1; i < 2000; ++i) {
        shared->update([i](config::Config& c) {
            c.general.viewer_width = i;
            // The string is resized between the two integer writes, so a reader seeing a half-done
            // update would find width != height or a length that differs from width % 64.
            c.history.sound_file.assign(i % 64, 'x');
            c.general.viewer_height = i;
        });
    }
    done = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(torn, 0);
    // The last update used i = 1999.
    EXPECT_EQ(shared->snapshot().general.viewer_width, 1999u);
}

}  // namespace
