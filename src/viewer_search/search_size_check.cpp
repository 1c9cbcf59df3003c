#include "viewer_search/search_size_check.hpp"

#include <atomic>
#include <span>
#include <utility>

namespace search {

struct SizeCheck::Shared {
    BlobSizer sizer;
    std::vector<File> files;
    std::optional<BlobSizes> sizes;
    std::atomic<bool> done = false;

    void run() {
        // Done however it ends: a listing that a fault ended bears nothing
        // out, and the texts are then read, not left waiting for it.
        struct Done {
            std::atomic<bool>& flag;
            ~Done() { flag.store(true, std::memory_order_release); }
        } mark_done{done};
        std::vector<std::string> names;
        names.reserve(files.size());
        for (const auto& file : files) names.push_back(file.blob);
        if (sizer) sizes = sizer(names);
    }
};

SizeCheck::SizeCheck(const BlobSizer& sizer, std::vector<File> files, const StartThread& start_thread)
    : shared_(std::make_shared<Shared>()) {
    shared_->sizer = sizer;
    shared_->files = std::move(files);
    if (start_thread) join_ = start_thread([shared = shared_] { shared->run(); });
    if (!join_) shared_->run();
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
