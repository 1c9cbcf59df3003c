#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// The count of running image jobs (an exported picture handed to the shell
// on a thread of its own), shared by the actions worker and the job threads.
namespace ops {

inline constexpr uint32_t MAX_IMAGE_OPENS = 4;

class ImageJobs;
class ImageOpenSlot;

// A slot, or nothing while MAX_IMAGE_OPENS jobs are running.
std::optional<ImageOpenSlot> admit_image_job(const std::shared_ptr<ImageJobs>& jobs);

class ImageJobs {
public:
    uint32_t running() const {
        std::lock_guard lock(mutex_);
        return running_;
    }

private:
    friend class ImageOpenSlot;
    friend std::optional<ImageOpenSlot> admit_image_job(const std::shared_ptr<ImageJobs>& jobs);

    mutable std::mutex mutex_;
    uint32_t running_ = 0;
};

// One running job's share of the count, from its admission until the job
// ends or fails; releasing it gives the place back.
class ImageOpenSlot {
public:
    ImageOpenSlot(ImageOpenSlot&& other) noexcept : jobs_(std::move(other.jobs_)) {}
    ImageOpenSlot& operator=(ImageOpenSlot&&) = delete;
    ImageOpenSlot(const ImageOpenSlot&) = delete;
    ImageOpenSlot& operator=(const ImageOpenSlot&) = delete;
    ~ImageOpenSlot() { release(); }

    void release() noexcept {
        if (!jobs_) return;
        {
            std::lock_guard lock(jobs_->mutex_);
            --jobs_->running_;
        }
        jobs_.reset();
    }

private:
    friend std::optional<ImageOpenSlot> admit_image_job(const std::shared_ptr<ImageJobs>& jobs);
    explicit ImageOpenSlot(std::shared_ptr<ImageJobs> jobs) : jobs_(std::move(jobs)) {}

    std::shared_ptr<ImageJobs> jobs_;
};

inline void release_job_slot(ImageOpenSlot slot) { slot.release(); }

}  // namespace ops
