#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "store/entry_id.hpp"

// The count of running image jobs (an exported picture handed to the shell
// on a thread of its own), shared by the actions worker and the job threads.
namespace ops {

inline constexpr uint32_t MAX_IMAGE_OPENS = 4;

// A shell call that has not returned after this long is taken to hang (a
// broken handler never returns): its slot no longer counts, so that hung
// calls cannot keep every later picture from opening until a restart.
inline constexpr std::chrono::seconds IMAGE_JOB_ABANDON_AFTER{60};

// How long clearing the history waits for a picture of a cleared entry
// handed to the shell a moment ago: it may still be on its way to the
// program that shows it.
inline constexpr std::chrono::seconds kImageJobsWait{5};

class ImageJobs;
class ImageOpenSlot;

// A slot for a picture of `entry`, or nothing while MAX_IMAGE_OPENS jobs are
// running. Jobs admitted IMAGE_JOB_ABANDON_AFTER or more before `now` no
// longer count.
std::optional<ImageOpenSlot> admit_image_job(const std::shared_ptr<ImageJobs>& jobs,
                                             std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now(),
                                             store::EntryId entry = {});

// Waits, at most `limit`, until no job that counts is one for an entry among
// `entries` (at once when there are none); the entries among them whose jobs
// still run then.
std::vector<store::EntryId> wait_for_image_jobs(const ImageJobs& jobs, std::chrono::milliseconds limit,
                                                const std::vector<store::EntryId>& entries);

// Waits until no job counts any more, at most until the deadline; the
// entries whose jobs still run then.
std::vector<store::EntryId> wait_for_all_image_jobs(const ImageJobs& jobs,
                                                    std::chrono::steady_clock::time_point deadline);

class ImageJobs {
public:
    // The jobs that still count (abandoned ones are dropped at admissions).
    uint32_t running() const {
        std::lock_guard lock(mutex_);
        return static_cast<uint32_t>(admitted_.size());
    }

    // The entries of the jobs that still count, once each.
    std::vector<store::EntryId> running_entries() const;

private:
    friend class ImageOpenSlot;
    friend std::optional<ImageOpenSlot> admit_image_job(const std::shared_ptr<ImageJobs>& jobs,
                                                        std::chrono::steady_clock::time_point now,
                                                        store::EntryId entry);

    struct Admitted {
        std::chrono::steady_clock::time_point time;
        store::EntryId entry;
    };

    mutable std::mutex mutex_;
    uint64_t next_id_ = 0;
    std::map<uint64_t, Admitted> admitted_;  // job number → admission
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
                                                        std::chrono::steady_clock::time_point now,
                                                        store::EntryId entry);
    ImageOpenSlot(std::shared_ptr<ImageJobs> jobs, uint64_t id) : jobs_(std::move(jobs)), id_(id) {}

    std::shared_ptr<ImageJobs> jobs_;
    uint64_t id_ = 0;
};

inline void release_job_slot(ImageOpenSlot slot) { slot.release(); }

}  // namespace ops
