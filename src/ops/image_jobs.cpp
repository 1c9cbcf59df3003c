#include "ops/image_jobs.hpp"

namespace ops {

std::optional<ImageOpenSlot> admit_image_job(const std::shared_ptr<ImageJobs>& jobs,
                                             std::chrono::steady_clock::time_point now) {
    std::lock_guard lock(jobs->mutex_);
    std::erase_if(jobs->admitted_, [&](const auto& job) { return now - job.second >= IMAGE_JOB_ABANDON_AFTER; });
    if (jobs->admitted_.size() >= MAX_IMAGE_OPENS) return std::nullopt;
    const uint64_t id = jobs->next_id_++;
    jobs->admitted_.emplace(id, now);
    return ImageOpenSlot(jobs, id);
}

}  // namespace ops
