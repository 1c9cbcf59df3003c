#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/notice.hpp"

namespace app {

struct NoticeSink;

// Notices waiting for the user-interface thread, in arrival order. Open while
// the user interface runs; closed once, when shut-down begins.
class NoticeQueue {
public:
    NoticeQueue() = default;
    NoticeQueue(const NoticeQueue&) = delete;
    NoticeQueue& operator=(const NoticeQueue&) = delete;

private:
    friend void post_notice(const NoticeSink& sink, Notice notice);
    friend void wake_ui(const NoticeSink& sink);
    friend std::vector<Notice> take_notices(NoticeQueue& queue);
    friend std::vector<Notice> close_notice_queue(NoticeQueue& queue);
    friend bool notice_queue_open(NoticeQueue& queue);

    std::mutex mutex_;
    std::vector<Notice> notices_;
    bool open_ = true;
};

// Called from any thread to wake the user-interface thread; it only posts a
// message and takes no lock of its own.
using WakeCallback = std::function<void()>;

// What a producer of notices holds; every producer has its own copy of the
// shared parts.
struct NoticeSink {
    std::shared_ptr<NoticeQueue> queue;
    std::shared_ptr<const WakeCallback> wake;
};

NoticeSink make_notice_sink(WakeCallback wake);

// Open queue: appends the notice and wakes the user interface while still
// holding the queue's lock, so the notice is queued before its wake message
// can be handled. Closed queue: writes the notice's text form to standard
// error instead. Never fails.
void post_notice(const NoticeSink& sink, Notice notice);

// Wakes the user interface while the queue is open; nothing once it is closed.
void wake_ui(const NoticeSink& sink);

// Takes every queued notice (the user-interface thread, after a wake).
std::vector<Notice> take_notices(NoticeQueue& queue);

// Closes the queue for good and takes what it still holds (shut-down).
std::vector<Notice> close_notice_queue(NoticeQueue& queue);

bool notice_queue_open(NoticeQueue& queue);

// Writes each text as a settings warning line to standard error and hands the
// list back unchanged.
std::vector<std::string> log_lines(std::vector<std::string> lines);

}  // namespace app
