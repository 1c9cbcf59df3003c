/*
 * Serves caret requests on the worker thread and sends them from the asking thread, with the
 * shared busy flag keeping at most one request outstanding.
 */
#include "hotkey/caret_requests.hpp"

namespace hotkey {

void serve_caret_requests(app::Receiver<CaretRequest>& requests, std::atomic<bool>& busy,
                          const std::function<std::optional<ScreenPoint>()>& find_caret) {
    while (auto request = requests.recv()) {
        if (CaretClock::now() >= request->deadline) {
            busy.store(false);
            continue;
        }
        const auto point = find_caret();
        // Cleared before the reply is sent, so an asker that got its answer can send again at
        // once.
        busy.store(false);
        request->reply.send(point ? CaretReply{true, *point} : CaretReply{});
    }
    busy.store(false);
}

std::optional<ScreenPoint> ask_caret(const CaretWorkerLink& link, std::chrono::milliseconds deadline) {
    if (!link.busy) return std::nullopt;
    bool idle = false;
    // Only a false-to-true swap sends, so a second ask while one is pending returns nothing. After
    // a timeout the flag stays set until the worker finishes or drops that request.
    if (!link.busy->compare_exchange_strong(idle, true)) return std::nullopt;
    auto [reply, answers] = app::make_channel<CaretReply>();
    if (!link.requests.send(CaretRequest{std::move(reply), CaretClock::now() + deadline})) {
        link.busy->store(false);
        return std::nullopt;
    }
    std::optional<CaretReply> answer;
    if (answers.recv_until(CaretClock::now() + deadline, answer) != app::RecvStatus::Value) return std::nullopt;
    if (!answer->found) return std::nullopt;
    return answer->point;
}

}  // namespace hotkey
