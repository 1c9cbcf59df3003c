#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// The count of running image jobs (an exported picture handed to the shell
// on a thread of its own), shared by the actions worker and the job threads.
namespace ops {

inline constexpr uint32_t MAX_IMAGE_OPENS = 4;

// A shell call that has not returned after this long is taken to hang (a
// broken handler never returns): its slot no longer counts, so that hung
// calls cannot keep every later picture from opening until a restart.
inline constexpr std::chrono::seconds IMAGE_JOB_ABANDON_AFTER{60};

class ImageJobs;
class ImageOpenSlot;

// A slot, or nothing while MAX_IMAGE_OPENS jobs are running. Jobs admitted
// IMAGE_JOB_ABANDON_AFTER or more before `now` no longer count.
std::optional<ImageOpenSlot> admit_image_job(const std::shared_ptr<ImageJobs>& jobs,
                                             std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

class ImageJobs {
public:
    // The jobs that still count (abandoned ones are dropped at admissions).
    uint32_t running() const {
        std::lock_guard lock(mutex_);
        return static_cast<uint32_t>(admitted_.size());
    }

private:
    friend class ImageOpenSlot;
    friend std::optional<ImageOpenSlot> admit_image_job(const std::shared_ptr<ImageJobs>& jobs,
                                                        std::chrono::steady_clock::time_point now);

    mutable std::mutex mutex_;
    uint64_t next_id_ = 0;
    std::map<uint64_t, std::chrono::steady_clock::time_point> admitted_;  // job number → admission time
};

// One running job's share of the count, from its admission until the job
// ends or fails (or is abandoned); releasing it gives the place back.
class ImageOpenSlot {
public:
    ImageOpenSlot(ImageOpenSlot&& other) noexcept : jobs_(std::move(other.jobs_)), id_(other.id_) {}
    ImageOpenSlot& operator=(ImageOpenSlot&&) = delete;
    ImageOpenSlot(const ImageOpenSlot&) = delete;
    ImageOpenSlot& operator=(const ImageOpenSlot&) = delete;
    ~ImageOpenSlot() { release(); }

    void release() noexcept {
        if (!jobs_) return;
        {
            std::lock_guard lock(jobs_->mutex_);
            jobs_->admitted_.erase(id_);  // nothing when it was abandoned already
        }
        jobs_.reset();
    }

private:
    friend std::optional<ImageOpenSlot> admit_image_job(const std::shared_ptr<ImageJobs>& jobs,
                                                        std::chrono::steady_clock::time_point now);
    ImageOpenSlot(std::shared_ptr<ImageJobs> jobs, uint64_t id) : jobs_(std::move(jobs)), id_(id) {}

    std::shared_ptr<ImageJobs> jobs_;
    uint64_t id_ = 0;
};

inline void release_job_slot(ImageOpenSlot slot) { slot.release(); }

}  // namespace ops
