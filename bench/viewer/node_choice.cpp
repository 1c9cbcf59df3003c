// Nodes chosen in the tree of a running TAVIN.exe, and its search emptied,
// as the user-interface thread pays for them: from the choice to the moment
// the viewer has answered at once for 300 ms, the time it made messages
// wait (the choice's own message whole, and every message sent to it
// meanwhile beyond what an idle viewer takes to answer one). That counts
// the refresh, the list's painting and what the idle viewer does after it
// (taking the first key's copies of the store), which a key typed meanwhile
// waits for. Over realistic histories grouped into folders
// (`[history.grouping] enabled`), once every text is read ahead.
//
// `idle_copies` takes those copies in this process instead, over the same
// histories, and tells the committed memory they hold.
#include "node_choice.hpp"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/shared_config.hpp"
#include "runtime/data_folder.hpp"
#include "runtime/elapsed.hpp"
#include "runtime/machine_load.hpp"
#include "runtime/running_tavin.hpp"
#include "store/index_files.hpp"
#include "store/realistic_folder.hpp"
#include "store/store.hpp"
#include "viewer/search_rows.hpp"
#include "viewer/store_view.hpp"
#include "viewer/viewer_state.hpp"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kTreeId = viewer::IDC_VIEWER_TREE;
constexpr int kSearchId = viewer::IDC_VIEWER_SEARCH;
constexpr int kSearchMarkId = viewer::IDC_VIEWER_SEARCH_MARK;
constexpr auto kLongWait = std::chrono::seconds(120);
// Answered at once for this long, the viewer has nothing more to do.
constexpr auto kQuiet = std::chrono::milliseconds(300);

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "node choice: %s\n", what);
    std::exit(1);
}

// How long the viewer took to answer one message sent to it (ms).
double answer_ms(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    const auto start = Clock::now();
    DWORD_PTR ignored = 0;
    if (!::SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL, 30000, &ignored))
        fail("the viewer did not answer");
    return ms_between(start, Clock::now());
}

// What the user-interface thread made messages wait from a moment on: in
// all, the choice's own message (the refresh), and the longest wait.
struct Busy {
    double total_ms = 0, own_ms = 0, longest_ms = 0;
};

class Viewer {
public:
    explicit Viewer(RunningTavin& tavin) : viewer_(tavin.viewer()) {
        tree_ = ::GetDlgItem(viewer_, kTreeId);
        search_ = ::GetDlgItem(viewer_, kSearchId);
        if (!tree_ || !search_) fail("no tree or search box");
        std::vector<double> idle;
        for (int i = 0; i < 50; ++i) {
            idle.push_back(answer_ms(viewer_, WM_NULL));
            ::Sleep(1);
        }
        std::ranges::sort(idle);
        idle_ms_ = idle[idle.size() / 2];
    }

    HTREEITEM item(UINT relation, HTREEITEM from = nullptr) const {
        return reinterpret_cast<HTREEITEM>(
            ::SendMessageW(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
    }

    // The node chosen as a click chooses it.
    Busy choose(HTREEITEM node) const {
        Busy busy;
        busy.own_ms = answer_ms(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
        add(busy, busy.own_ms);
        return until_quiet(busy);
    }

    // One key typed into the search box; back once its whole answer shows.
    void type(wchar_t unit) const {
        ::PostMessageW(search_, WM_CHAR, unit, 1);
        const auto until = Clock::now() + kLongWait;
        ::Sleep(300);
        while (searching()) {
            if (Clock::now() > until) fail("a key was not answered in time");
            ::Sleep(5);
        }
        (void)until_quiet({});
    }

    // Ctrl+A and Backspace.
    Busy empty_search() const {
        ::PostMessageW(search_, EM_SETSEL, 0, -1);
        ::PostMessageW(search_, WM_CHAR, L'\b', 1);
        return until_quiet({});
    }

    double idle_ms() const { return idle_ms_; }

private:
    bool searching() const {
        HWND mark = ::GetDlgItem(viewer_, kSearchMarkId);
        return mark && ::IsWindowVisible(mark);
    }

    void add(Busy& busy, double waited) const {
        // An idle viewer's answer varies by a fraction of a millisecond.
        if (waited < idle_ms_ + 1) return;
        busy.total_ms += waited - idle_ms_;
        busy.longest_ms = std::max(busy.longest_ms, waited);
    }

    Busy until_quiet(Busy busy) const {
        auto quiet_since = Clock::now();
        const auto until = quiet_since + kLongWait;
        while (Clock::now() - quiet_since < kQuiet) {
            if (Clock::now() > until) fail("the viewer did not come to rest");
            const double waited = answer_ms(viewer_, WM_NULL);
            if (waited >= idle_ms_ + 1) quiet_since = Clock::now();
            add(busy, waited);
            ::Sleep(1);
        }
        return busy;
    }

    HWND viewer_ = nullptr, tree_ = nullptr, search_ = nullptr;
    double idle_ms_ = 0;
};

// Each move's time in all, and for the choices the choice's own message.
struct Moves {
    std::vector<double> group, root, to_pinned, back, emptied, longest;
    std::vector<double> group_own, root_own, to_pinned_own, back_own;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::ranges::sort(v);
    return v[v.size() / 2];
}

std::string median_and_range(const std::vector<double>& v) {
    char text[64];
    std::snprintf(text, sizeof text, "%5.1f (%.1f-%.1f)", median(v), std::ranges::min(v), std::ranges::max(v));
    return text;
}

void one_run(const fs::path& exe, size_t entries, Moves& m) {
    RunningTavin tavin(exe);
    if (!tavin.wait_ready(10, tavin.started() + kLongWait)) fail("TAVIN.exe did not show its history");
    // Every text read ahead (8 to 15 s at 30,000 entries) and the viewer at rest.
    std::this_thread::sleep_for(std::chrono::seconds(5 + entries / 1500));
    Viewer viewer(tavin);
    const HTREEITEM root = viewer.item(TVGN_ROOT);
    const HTREEITEM pinned = viewer.item(TVGN_NEXT, root);
    const HTREEITEM first_group = viewer.item(TVGN_CHILD, root);
    const HTREEITEM second_group = viewer.item(TVGN_NEXT, first_group);
    if (!root || !pinned || !first_group || !second_group) fail("the tree lacks its group folders");
    // The first round shows each node's rows and previews for the first
    // time (their pictures decoded): it is not counted.
    for (int round = 0; round < 3; ++round) {
        const auto note = [&m, round](std::vector<double>& into, std::vector<double>* own, const Busy& busy) {
            if (busy.total_ms > 500)
                std::printf("    (round %d: a move made messages wait %.0f ms, at most %.0f at once)\n", round + 1,
                            busy.total_ms, busy.longest_ms);
            if (round == 0) return;
            into.push_back(busy.total_ms);
            if (own) own->push_back(busy.own_ms);
            m.longest.push_back(busy.longest_ms);
        };
        note(m.group, &m.group_own, viewer.choose(first_group));
        note(m.group, &m.group_own, viewer.choose(second_group));
        note(m.root, &m.root_own, viewer.choose(root));
        note(m.to_pinned, &m.to_pinned_own, viewer.choose(pinned));
        note(m.back, &m.back_own, viewer.choose(root));
        viewer.type(L'e');
        note(m.emptied, nullptr, viewer.empty_search());
    }
    std::printf("    (an idle viewer answers in %.2f ms)\n", viewer.idle_ms());
}

fs::path fresh_root() {
    const fs::path base = fs::temp_directory_path() / ("tavin-node-choice-" + std::to_string(::GetCurrentProcessId()));
    std::error_code ignored;
    fs::remove_all(base, ignored);
    return base;
}

std::string build_name(size_t e, const std::vector<fs::path>& others) {
    return e == 0 ? "this build" : others[e - 1].string();
}

// Committed private memory of this process (bytes): under Wine the private
// bytes count only the pages touched.
double committed_private() {
    double bytes = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; ::VirtualQuery(at, &region, sizeof region) == sizeof region && region.RegionSize > 0;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += static_cast<double>(region.RegionSize);
    }
    return bytes;
}

}  // namespace

bool node_choice(const size_t* sizes, size_t size_count, int runs, const std::vector<fs::path>& others) {
    std::printf("nodes chosen in the tree (group folders, the history, the pinned items) and the search emptied,\n"
                "every text read ahead: what the user-interface thread made messages wait (ms), medians and ranges,\n"
                "this build and the others given, in turns on the same folders\n");
    const fs::path root = fresh_root();
    for (size_t i = 0; i < size_count; ++i) {
        const size_t n = sizes[i];
        const auto folder = make_history_folder(root / std::to_string(n), app::exe_folder() / ".." / ".." / "bin" / "TAVIN.exe",
                                                n, "[general]\nshow_trayicon = false\n[history]\nmax = " +
                                                       std::to_string(n) + "\n[history.grouping]\nenabled = true\n");
        std::vector<fs::path> exes{folder.exe};
        for (size_t e = 0; e < others.size(); ++e) {
            exes.push_back(folder.exe.parent_path() / ("TAVIN-" + std::to_string(e + 1) + ".exe"));
            fs::copy_file(others[e], exes.back(), fs::copy_options::overwrite_existing);
        }
        const std::string load_before = machine_load();
        std::printf("\n%zu entries (load %s)\n", n, load_before.c_str());
        std::vector<Moves> m(exes.size());
        for (int run = 0; run < runs; ++run) {
            for (size_t e = 0; e < exes.size(); ++e) {
                folder.reset();
                one_run(exes[e], n, m[e]);
                std::printf("  run %d, %s: group folder %.1f (own %.1f), history %.1f (%.1f), pinned %.1f (%.1f), "
                            "back %.1f (%.1f), search emptied %.1f (load %s)\n",
                            run + 1, build_name(e, others).c_str(), m[e].group.back(), m[e].group_own.back(),
                            m[e].root.back(), m[e].root_own.back(), m[e].to_pinned.back(), m[e].to_pinned_own.back(),
                            m[e].back.back(), m[e].back_own.back(), m[e].emptied.back(), machine_load().c_str());
                std::fflush(stdout);
            }
        }
        std::printf("%zu entries (load %s to %s): in all, and below the choice's own message\n"
                    "    %-40s %18s %18s %18s %18s %18s %8s\n",
                    n, load_before.c_str(), machine_load().c_str(), "build", "group to group", "group to history",
                    "to the pinned", "back to history", "search emptied", "longest");
        for (size_t e = 0; e < exes.size(); ++e) {
            std::printf("    %-40s %18s %18s %18s %18s %18s %8.1f\n", build_name(e, others).c_str(),
                        median_and_range(m[e].group).c_str(), median_and_range(m[e].root).c_str(),
                        median_and_range(m[e].to_pinned).c_str(), median_and_range(m[e].back).c_str(),
                        median_and_range(m[e].emptied).c_str(), std::ranges::max(m[e].longest));
            std::printf("    %-40s %18s %18s %18s %18s\n", "", median_and_range(m[e].group_own).c_str(),
                        median_and_range(m[e].root_own).c_str(), median_and_range(m[e].to_pinned_own).c_str(),
                        median_and_range(m[e].back_own).c_str());
        }
        std::fflush(stdout);
        std::error_code ignored;
        fs::remove_all(root / std::to_string(n), ignored);
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return true;
}

void idle_copies(const size_t* sizes, size_t size_count) {
    std::printf("the copies of every history entry that the idle viewer keeps for the first key, in this process:\n"
                "the committed memory they hold and the time to take them\n");
    const fs::path root = fresh_root();
    for (size_t i = 0; i < size_count; ++i) {
        const size_t n = sizes[i];
        const fs::path folder = root / std::to_string(n);
        write_realistic_folder(folder, n, "");
        auto metas = store::load_history_index(folder);
        if (!metas) fail("cannot read the history written");
        std::deque<store::HistoryEntry> history;
        for (auto& meta : *metas) history.push_back(store::HistoryEntry{std::move(meta)});
        store::Store store(folder, config::make_shared_config({}), std::move(history), store::PinnedList{}, true);
        std::vector<double> held_mb, taken_ms;
        for (int round = 0; round < 3; ++round) {
            const double before = committed_private();
            const auto start = Clock::now();
            std::optional<viewer::SearchList> list;
            {
                auto data = store.lock_data();
                auto look = viewer::look_for_search(**data, viewer::NodeKey::history_root());
                list = viewer::make_search_list(std::move(look.sources), look.scope);
            }
            taken_ms.push_back(ms_between(start, Clock::now()));
            held_mb.push_back((committed_private() - before) / 1e6);
        }
        std::printf("%8zu entries: %.1f MB held (rounds: %.1f, %.1f, %.1f), taken in %s ms (load %s)\n", n,
                    held_mb[0], held_mb[0], held_mb[1], held_mb[2], median_and_range(taken_ms).c_str(),
                    machine_load().c_str());
        std::fflush(stdout);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

}  // namespace bench
