#include "viewer_search/search_size_check.hpp"

#include <atomic>
#include <chrono>
#include <span>
#include <thread>
#include <utility>

namespace search {

struct SizeCheck::Shared {
    BlobSizer sizer;
    std::vector<File> files;
    std::optional<BlobSizes> sizes;
    std::shared_ptr<const FirstRowsTurn> turn;
    std::atomic<bool> done = false;

    void run() {
        // Done however it ends: a listing that a fault ended bears nothing
        // out, and the texts are then read, not left waiting for it.
        struct Done {
            std::atomic<bool>& flag;
            ~Done() { flag.store(true, std::memory_order_release); }
        } mark_done{done};
        // The names and the sizer's set of them are tens of thousands of
        // allocations, which a search on its way would wait for at the
        // heap's lock.
        if (turn)
            while (turn->held()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::vector<std::string> names;
        names.reserve(files.size());
        for (const auto& file : files) names.push_back(file.blob);
        if (sizer) sizes = sizer(names);
    }
};

SizeCheck::SizeCheck(const BlobSizer& sizer, std::vector<File> files, const StartThread& start_thread,
                     std::shared_ptr<const FirstRowsTurn> turn)
    : shared_(std::make_shared<Shared>()) {
    shared_->sizer = sizer;
    shared_->files = std::move(files);
    if (start_thread) {
        shared_->turn = std::move(turn);
        join_ = start_thread([shared = shared_] { shared->run(); });
    }
    if (join_) return;
    // On the caller's thread, which may hold the turn itself.
    shared_->turn.reset();
    shared_->run();
}

SizeCheck::~SizeCheck() {
    if (join_) join_();
}

bool SizeCheck::done() const { return shared_->done.load(std::memory_order_acquire); }

const std::vector<SizeCheck::File>& SizeCheck::files() const { return shared_->files; }

bool SizeCheck::bears_out(const File& file) const {
    if (!shared_->sizes) return false;
    const auto it = shared_->sizes->find(file.blob);
    return it != shared_->sizes->end() && it->second == file.size;
}

}  // namespace search
