#include "ops/image_jobs.hpp"

namespace ops {

std::optional<ImageOpenSlot> admit_image_job(const std::shared_ptr<ImageJobs>& jobs) {
    std::lock_guard lock(jobs->mutex_);
    if (jobs->running_ >= MAX_IMAGE_OPENS) return std::nullopt;
    ++jobs->running_;
    return ImageOpenSlot(jobs);
}

}  // namespace ops
