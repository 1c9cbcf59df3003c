/*
 * Implements the shared queue through which any thread hands notices to the user-interface thread.
 * Every call takes the queue's mutex, so posting, taking and closing never interleave.
 */
#include "runtime/notice_queue.hpp"

#include <utility>

#include <fmt/format.h>

#include "utf/stderr_line.hpp"

namespace app {

NoticeSink make_notice_sink(WakeCallback wake) {
    return NoticeSink{std::make_shared<NoticeQueue>(), std::make_shared<const WakeCallback>(std::move(wake))};
}

void post_notice(const NoticeSink& sink, Notice notice) {
    std::lock_guard lock(sink.queue->mutex_);
    if (!sink.queue->open_) {
        utf::write_stderr_line(notice_text(notice));
        return;
    }
    // A failed allocation drops the notice without a wake, so the producer carries on.
    try {
        sink.queue->notices_.push_back(std::move(notice));
    } catch (const std::bad_alloc&) {
        return;  // the notice is lost, but the producer goes on
    }
    // The wake is skipped when the sink holds no callback or an empty one.
    if (sink.wake && *sink.wake) (*sink.wake)();
}

void wake_ui(const NoticeSink& sink) {
    std::lock_guard lock(sink.queue->mutex_);
    if (sink.queue->open_ && sink.wake && *sink.wake) (*sink.wake)();
}

std::vector<Notice> take_notices(NoticeQueue& queue) {
    std::lock_guard lock(queue.mutex_);
    return std::exchange(queue.notices_, {});
}

// Once this has run, wake_ui does nothing and post_notice writes its text to standard error.
std::vector<Notice> close_notice_queue(NoticeQueue& queue) {
    std::lock_guard lock(queue.mutex_);
    queue.open_ = false;
    return std::exchange(queue.notices_, {});
}

bool notice_queue_open(NoticeQueue& queue) {
    std::lock_guard lock(queue.mutex_);
    return queue.open_;
}

std::vector<std::string> log_lines(std::vector<std::string> lines) {
    for (const auto& line : lines) utf::write_stderr_line(fmt_action_failed(ActionFailed{ActionKind::ApplySettings, line}));
    return lines;
}

}  // namespace app
