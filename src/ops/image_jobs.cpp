/*
 * Counts image jobs in a map keyed by an increasing job number, each holding the job's admission
 * time and entry. An admission drops jobs that are too old and refuses once MAX_IMAGE_OPENS
 * remain; an ImageOpenSlot erases its number when released. The waits poll the set of running
 * entries every 50 ms or less until none of interest remain or the deadline passes.
 */
#include "ops/image_jobs.hpp"

#include <algorithm>
#include <thread>

namespace ops {

std::optional<ImageOpenSlot> admit_image_job(const std::shared_ptr<ImageJobs>& jobs,
                                             std::chrono::steady_clock::time_point now, store::EntryId entry) {
    std::lock_guard lock(jobs->mutex_);
    // For example, a job admitted at t is dropped by an admission at t + 60 s or later, whether or
    // not its slot has been released.
    std::erase_if(jobs->admitted_, [&](const auto& job) { return now - job.second.time >= IMAGE_JOB_ABANDON_AFTER; });
    if (jobs->admitted_.size() >= MAX_IMAGE_OPENS) return std::nullopt;
    // Numbers only grow, so a released or dropped slot can never erase a later job's entry.
    const uint64_t id = jobs->next_id_++;
    jobs->admitted_.emplace(id, ImageJobs::Admitted{now, entry});
    return ImageOpenSlot(jobs, id);
}

std::vector<store::EntryId> ImageJobs::running_entries() const {
    std::lock_guard lock(mutex_);
    std::vector<store::EntryId> entries;
    for (const auto& [number, job] : admitted_) {
        // Several jobs for one entry give it once; the linear search is enough for at most a few
        // jobs.
        if (std::ranges::find(entries, job.entry) == entries.end()) entries.push_back(job.entry);
    }
    return entries;
}

namespace {

template <typename Counts>
std::vector<store::EntryId> wait_for_jobs(const ImageJobs& jobs, std::chrono::steady_clock::time_point deadline,
                                          Counts counts) {
    for (;;) {
        std::vector<store::EntryId> running = jobs.running_entries();
        std::erase_if(running, [&](const store::EntryId& e) { return !counts(e); });
        const auto now = std::chrono::steady_clock::now();
        // Returns the entries still running at the deadline, or an empty list as soon as none
        // remain.
        if (running.empty() || now >= deadline) return running;
        // The sleep never passes the deadline: with 20 ms left it sleeps 20 ms, not 50.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(50),
                                                                                  deadline - now));
    }
}

}  // namespace

std::vector<store::EntryId> wait_for_image_jobs(const ImageJobs& jobs, std::chrono::milliseconds limit,
                                                const std::vector<store::EntryId>& entries) {
    // With no entries of interest, it returns at once without reading the jobs.
    if (entries.empty()) return {};
    return wait_for_jobs(jobs, std::chrono::steady_clock::now() + limit,
                         [&](const store::EntryId& e) { return std::ranges::find(entries, e) != entries.end(); });
}

std::vector<store::EntryId> wait_for_all_image_jobs(const ImageJobs& jobs,
                                                    std::chrono::steady_clock::time_point deadline) {
    return wait_for_jobs(jobs, deadline, [](const store::EntryId&) { return true; });
}

}  // namespace ops
