// The model side of one viewer refresh with 10,000 history entries, grouping
// off and on: one look at the store (the tree, the node, the rows with their
// texts), the comparison with the tree shown before, and the choice of the
// row that stays selected. A capture that only changes the count must leave
// the tree equal to the one shown, so that it is not rebuilt.
//
//   cmake --preset bench && cmake --build --preset bench --target view_refresh_bench
//   build/bench/bench/viewer/view_refresh_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "viewer/list_selection.hpp"
#include "viewer/store_view.hpp"

namespace {

constexpr int kEntries = 10000;

store::EntryId id_of(uint32_t n) {
    store::EntryId id;
    for (int i = 0; i < 4; ++i) id.bytes[12 + i] = static_cast<uint8_t>(n >> (8 * (3 - i)));
    id.bytes[0] = 0x42;
    return id;
}

// Text entries as captures leave them: a title-less preview of a few lines,
// one saved format and, for every other one, a format still in memory.
store::StoreData sample_store() {
    store::StoreData data;
    for (uint32_t n = 0; n < kEntries; ++n) {
        store::HistoryEntry entry;
        entry.meta.id = id_of(n);
        entry.meta.modified = 1.7e9 - n;
        entry.meta.preview = "コピーした文章 " + std::to_string(n) + "\r\n二行目の文章はここに続きます。";
        entry.meta.formats.push_back({"CF_UNICODETEXT", 13, id_of(n).text() + "-0.bin", 120, std::nullopt});
        if (n % 2) {
            entry.data = std::make_shared<const std::vector<store::StoredFormat>>(
                std::vector<store::StoredFormat>{{"HTML Format", {}, 49000}});
        }
        data.history.push_back(std::move(entry));
    }
    for (uint32_t f = 0; f < 20; ++f)
        data.pinned.push_back({store::PinnedFolder{id_of(1000000 + f), "フォルダ " + std::to_string(f), {}}});
    data.revision = 1;
    return data;
}

viewer::ViewRequest request(bool grouping) {
    viewer::ViewRequest r;
    r.grouping.enabled = grouping;
    // With grouping: 9,000 entries at the root and ten folders of 100.
    r.grouping.visible_items = 9000;
    r.grouping.folders = 10;
    r.grouping.items_per_folder = 100;
    r.selected = viewer::NodeKey::history_root();
    return r;
}

void refresh(benchmark::State& state) {
    const bool grouping = state.range(0) != 0;
    auto data = sample_store();
    const auto r = request(grouping);
    auto shown = viewer::look_at_store(data, r);
    const viewer::OldSelection old{5, shown.rows[5].id};
    for (auto _ : state) {
        auto view = viewer::look_at_store(data, r);
        const bool rebuild = view.tree != shown.tree;
        benchmark::DoNotOptimize(rebuild);
        benchmark::DoNotOptimize(viewer::row_to_select(old, view.rows, false));
        benchmark::DoNotOptimize(view.rows.data());
    }
    state.SetLabel(grouping ? "grouping on" : "grouping off");
}
BENCHMARK(refresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A capture that only adds an entry leaves the tree as it was shown.
void check_capture_keeps_the_tree() {
    for (bool grouping : {false, true}) {
        auto data = sample_store();
        data.history.pop_back();
        const auto before = viewer::look_at_store(data, request(grouping));
        data.history.push_front(store::HistoryEntry{});
        const auto after = viewer::look_at_store(data, request(grouping));
        const bool same = before.tree == after.tree;
        std::printf("grouping %s: a capture that changes only the count %s the tree\n", grouping ? "on" : "off",
                    same ? "keeps" : "REBUILDS");
        if (!same) std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    check_capture_keeps_the_tree();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
