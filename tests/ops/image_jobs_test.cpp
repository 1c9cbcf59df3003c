#include "ops/image_jobs.hpp"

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

}  // namespace
