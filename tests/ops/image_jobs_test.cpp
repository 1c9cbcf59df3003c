/*
 * Checks the ImageJobs counter that caps picture opens at MAX_IMAGE_OPENS. admit_image_job hands
 * out an ImageOpenSlot while there is room and nothing once the cap is reached. A slot gives its
 * place back when it is released or destroyed. A slot admitted at least IMAGE_JOB_ABANDON_AFTER
 * earlier stops counting, and if it ends later it frees nothing.
 */
#include "ops/image_jobs.hpp"

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace ops;

TEST(ImageJobs, FourRunAtOnceAndAnEndedJobMakesRoom) {
    auto jobs = std::make_shared<ImageJobs>();
    std::vector<ImageOpenSlot> running;
    for (uint32_t n = 0; n < MAX_IMAGE_OPENS; ++n) {
        auto slot = admit_image_job(jobs);
        ASSERT_TRUE(slot);
        running.push_back(std::move(*slot));
    }
    EXPECT_EQ(jobs->running(), 4u);
    EXPECT_FALSE(admit_image_job(jobs)) << "the fifth is refused";

    // The released slot is moved out and then popped, so it is not counted again when running is
    // cleared.
    release_job_slot(std::move(running.back()));
    running.pop_back();
    EXPECT_EQ(jobs->running(), 3u);
    auto next = admit_image_job(jobs);
    ASSERT_TRUE(next);
    EXPECT_EQ(jobs->running(), 4u);

    running.clear();
    next.reset();
    EXPECT_EQ(jobs->running(), 0u) << "a moved-from slot releases nothing";
}

TEST(ImageJobs, CallsThatNeverReturnGiveTheirPlacesBack) {
    auto jobs = std::make_shared<ImageJobs>();
    const auto start = std::chrono::steady_clock::now();
    std::vector<ImageOpenSlot> hung;
    for (uint32_t n = 0; n < MAX_IMAGE_OPENS; ++n) hung.push_back(std::move(*admit_image_job(jobs, start)));
    // One second before the abandon time all four slots still count.
    EXPECT_FALSE(admit_image_job(jobs, start + IMAGE_JOB_ABANDON_AFTER - std::chrono::seconds(1)));

    auto later = admit_image_job(jobs, start + IMAGE_JOB_ABANDON_AFTER);
    ASSERT_TRUE(later) << "four hung calls no longer block every picture";
    EXPECT_EQ(jobs->running(), 1u);
    // A hung call that returns after all gives back nothing that is not its own.
    hung.clear();
    EXPECT_EQ(jobs->running(), 1u);
    later.reset();
    EXPECT_EQ(jobs->running(), 0u);
}

}  // namespace
