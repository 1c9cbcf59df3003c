#include "clipboard/capture_worker.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "capture_fixture.hpp"
#include "images/codec_memory.hpp"
#include "runtime/data_folder.hpp"
#include "runtime/thread.hpp"
#include "runtime/wake.hpp"
#include "support/wait.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A visible-title window of this process, standing for the program a copy
// comes from.
class TitledWindow {
public:
    explicit TitledWindow(const wchar_t* title)
        : window_(::CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                    nullptr)) {}
    ~TitledWindow() { ::DestroyWindow(window_); }
    HWND get() const { return window_; }

private:
    HWND window_;
};

// The worker's loop on its own thread with a capture step that only records
// when it ran; the test holds the capture channel's sender.
struct CaptureWorkerTest : capture_test::CaptureFixture {
    app::Sender<clipboard::CaptureRequest> sender;
    app::Thread thread;
    std::mutex mutex;
    std::vector<Clock::time_point> captures;
    bool fail = false;

    void start(config::Config c, bool watching = true,
               std::chrono::milliseconds codec_memory_idle = clipboard::kCodecMemoryIdle) {
        settings->replace(std::move(c));
        auto watch = std::make_shared<clipboard::WatchControl>();
        watch->watching = std::make_shared<std::atomic<bool>>(watching);
        watch->window = watcher.get();
        if (watching) {
            ASSERT_TRUE(::AddClipboardFormatListener(watcher.get()));
        }
        context = {settings, window, watch, store, notices, app::wake_callback(viewer.get())};
        auto [tx, rx] = app::make_channel<clipboard::CaptureRequest>();
        sender = std::move(tx);
        auto started = app::start_thread("", [this, codec_memory_idle, rx = std::make_shared<decltype(rx)>(std::move(rx))] {
            clipboard::run_capture_loop(
                *rx, context,
                [this](const config::Config&, const clipboard::CaptureContext&) {
                    std::lock_guard lock(mutex);
                    captures.push_back(Clock::now());
                    if (fail) throw std::runtime_error("the capture broke");
                },
                codec_memory_idle);
        });
        ASSERT_TRUE(started);
        thread = std::move(*started);
    }

    void TearDown() override {
        sender.reset();
        if (thread.joinable()) thread.join();
        if (context.watch) clipboard::set_watching(*context.watch, false);
    }

    void request(HWND from = nullptr) { sender.send(clipboard::CaptureRequest{from}); }

    size_t capture_count() {
        std::lock_guard lock(mutex);
        return captures.size();
    }

    // Waits for the worker to reach `count` captures, serving this thread's
    // windows meanwhile (the worker reads their titles); the count then.
    size_t captures_reaching(size_t count) {
        test::pump_until([&] { return capture_count() >= count; });
        return capture_count();
    }

    // Nothing to wait for where nothing must happen: the count after
    // serving this thread's windows for well beyond the quiet period.
    size_t captures_after(std::chrono::milliseconds period) {
        test::pump_for(period);
        return capture_count();
    }

    clipboard::CaptureContext context;
};

config::Config quiet(uint64_t ms, std::vector<config::WindowFilter> filters = {}) {
    config::Config c = capture_test::persisted_settings();
    c.history.add_interval_ms = ms;
    c.window_filters = std::move(filters);
    return c;
}

TEST_F(CaptureWorkerTest, ABurstOfChangesGivesOneCaptureAfterTheLastIsQuiet) {
    // Changes 20 ms apart stay one burst even when a loaded machine stalls
    // the test for a good part of the second-long quiet period.
    start(quiet(1000));
    Clock::time_point last;
    for (int i = 0; i < 5; ++i) {
        last = Clock::now();
        request();
        ::Sleep(20);
    }
    ASSERT_EQ(captures_reaching(1), 1u);
    EXPECT_GE(captures[0] - last, 1000ms) << "the quiet period counts from the last change";

    const auto later = Clock::now();
    request();
    ASSERT_EQ(captures_reaching(2), 2u);
    EXPECT_GT(captures[1], later) << "a later change is captured on its own";
}

const std::vector<config::WindowFilter> kSecretAndEditor{{"金庫", "", true}, {"Editor", "", false}};

TEST_F(CaptureWorkerTest, AWindowOfTheBurstThatAnIgnoringFilterMatchesSkipsTheCapture) {
    TitledWindow secret(L"パスワード金庫 - TAVIN test");
    TitledWindow plain(L"Editor");
    start(quiet(50, kSecretAndEditor));
    request(secret.get());
    request(plain.get());  // another window in front when the burst ends
    EXPECT_EQ(captures_after(500ms), 0u);
}

TEST_F(CaptureWorkerTest, RowsThatDoNotIgnoreNeverSkip) {
    TitledWindow plain(L"Editor");
    start(quiet(50, kSecretAndEditor));
    request(plain.get());
    request(nullptr);
    EXPECT_EQ(captures_reaching(1), 1u);
}

TEST_F(CaptureWorkerTest, TheClipboardOwnerIsCheckedAtCaptureTime) {
    TitledWindow secret(L"パスワード金庫");
    start(quiet(20, {{"金庫", "", true}}));
    test::raw_write(secret.get(), {{CF_UNICODETEXT, test::utf16_bytes(L"x")}});
    request(nullptr);  // the start-up request has no window of its own
    EXPECT_EQ(captures_after(500ms), 0u);

    // Whether or not the first burst has ended yet, the owner at its end is
    // this one.
    copy_text(L"y");
    request(nullptr);
    EXPECT_EQ(captures_reaching(1), 1u);
}

TEST_F(CaptureWorkerTest, NothingIsCapturedWhileWatchingIsOff) {
    start(quiet(10), false);
    request();
    EXPECT_EQ(captures_after(500ms), 0u);
}

// A copy made a moment before the end is kept: the end cuts the quiet
// period short, not the capture. Shut-down ends the worker with its last
// request while the watcher window (the owner of every clipboard opening)
// still exists; a closed channel ends it likewise.
TEST_F(CaptureWorkerTest, TheEndDuringTheQuietPeriodCapturesWhatWaitsAtOnce) {
    constexpr auto forever = 10min;
    const struct {
        const char* name;
        bool last_request;  // else the channel is closed
        bool waiting;       // a change waits in the quiet period
        size_t captures;
    } cases[] = {
        {"last request during the quiet period", true, true, 1},
        {"channel closed during the quiet period", false, true, 1},
        {"last request with nothing waiting", true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        captures.clear();
        start(quiet(std::chrono::milliseconds(forever).count()));
        if (c.waiting) request();
        const auto start_time = Clock::now();
        if (c.last_request) sender.send(clipboard::CaptureRequest{nullptr, true});
        else sender.reset();
        test::pump_until([&] { return ::WaitForSingleObject(thread.handle(), 0) == WAIT_OBJECT_0; });
        thread.join();
        EXPECT_LT(Clock::now() - start_time, forever / 2);
        EXPECT_EQ(captures.size(), c.captures);
        TearDown();
    }
}

// Filters and watching still decide at the end.
TEST_F(CaptureWorkerTest, WhatWaitsAtTheEndIsStillFiltered) {
    TitledWindow secret(L"パスワード金庫");
    start(quiet(600000, {{"金庫", "", true}}));
    request(secret.get());
    sender.send(clipboard::CaptureRequest{nullptr, true});
    test::pump_until([&] { return ::WaitForSingleObject(thread.handle(), 0) == WAIT_OBJECT_0; });
    thread.join();
    EXPECT_TRUE(captures.empty());
}

TEST_F(CaptureWorkerTest, ThePictureCodecsKeptMemoryGoesBackWhenNoChangeComesForAWhile) {
    start(quiet(10), true, 100ms);
    dib::codec_free(dib::codec_allocate(dib::kKeptBlockMinimum));
    ASSERT_GT(dib::kept_codec_memory().bytes, 0u);
    request();
    EXPECT_EQ(captures_after(300ms), 1u);
    const auto released = [] {
        const auto deadline = Clock::now() + 10s;
        while (dib::kept_codec_memory().bytes != 0 && Clock::now() < deadline) ::Sleep(10);
        return dib::kept_codec_memory() == dib::KeptCodecMemory{0, 0};
    };
    EXPECT_TRUE(released());
    // Blocks that another thread's picture leaves go back too, with no capture.
    dib::codec_free(dib::codec_allocate(dib::kKeptBlockMinimum));
    EXPECT_TRUE(released());
}

TEST_F(CaptureWorkerTest, APictureOnTheClipboardHasTheCodecMemoryMadeReadyATextNot) {
    // The blocks of an earlier picture, given back since.
    dib::release_kept_codec_memory();
    dib::codec_free(dib::codec_allocate(dib::kKeptBlockMinimum));
    dib::release_kept_codec_memory();
    start(quiet(10), true, 10min);
    copy_text(L"ただの文章");
    request();
    EXPECT_EQ(captures_after(300ms), 1u);
    EXPECT_EQ(dib::kept_codec_memory().bytes, 0u);

    test::Bytes one_pixel(44, 0);  // a 1 × 1 24-bit bitmap
    one_pixel[0] = 40;
    one_pixel[4] = one_pixel[8] = one_pixel[12] = 1;
    one_pixel[14] = 24;
    copy({{CF_DIB, one_pixel}});
    request();
    EXPECT_EQ(captures_after(300ms), 2u);
    EXPECT_GE(dib::kept_codec_memory().bytes, dib::kKeptBlockMinimum);
    dib::release_kept_codec_memory();
}

TEST_F(CaptureWorkerTest, AnUnexpectedFailureIsLoggedStopsWatchingAndTellsTheUser) {
    const auto log = app::exe_folder() / "panic.log";
    std::filesystem::remove(log);
    fail = true;
    start(quiet(10));
    ::testing::internal::CaptureStderr();
    request();
    ASSERT_EQ(captures_reaching(1), 1u);
    // The failure is handled after the step has run.
    std::vector<app::ActionFailed> posted;
    EXPECT_TRUE(test::pump_until([&] {
        for (auto& n : take_notices()) posted.push_back(std::move(n));
        return !posted.empty() && !context.watch->watching->load();
    }));
    ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, app::ActionKind::CaptureCrashed);
    EXPECT_TRUE(posted[0].detail.starts_with("クリップボードの監視を止めました。")) << posted[0].detail;
    EXPECT_TRUE(posted[0].detail.ends_with("panic.log")) << posted[0].detail;
    EXPECT_NE(test::read_file(log).find("] panic at "), std::string::npos);
    EXPECT_NE(test::read_file(log).find(": the capture broke\n"), std::string::npos);
    std::filesystem::remove(log);

    request();
    EXPECT_EQ(captures_after(500ms), 1u) << "the worker lives on, but takes nothing while watching is off";
}

}  // namespace
