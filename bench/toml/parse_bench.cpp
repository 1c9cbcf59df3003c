// Reading a 10,000-entry history index: this reader against toml++.

#include <benchmark/benchmark.h>

#include "history_text.hpp"
#include "toml/parse.hpp"
#include "toml/write.hpp"
#include "tomlplusplus_parse.hpp"

namespace {

// The text is generated on first use and kept, so building the 10,000-entry index never falls
// inside a timed loop.
const std::string& history_text() {
    static const std::string text = toml_bench::generated_history(10'000);
    return text;
}

void parse_history(benchmark::State& state) {
    const std::string& text = history_text();
    for (auto _ : state) {
        auto document = toml::parse(text);
        // Checks that the parse kept all 10,000 entries, so a reader that stops early does not
        // show a faster time.
        if (!document || document->find("entries")->as_array()->size() != 10'000) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document);
    }
    // Throughput counts the input text's bytes once per iteration, which gives both readers the
    // same measure.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void parse_history_tomlplusplus(benchmark::State& state) {
    const std::string& text = history_text();
    for (auto _ : state) {
        const std::size_t entries = toml_bench::parse_with_tomlplusplus(text);
        if (entries != 10'000) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(entries);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void write_history(benchmark::State& state) {
    // The document is parsed once before the loop, so only writing is timed. Its bytes processed
    // are the input text's size, not the length of the written text.
    const toml::Table document = *toml::parse(history_text());
    for (auto _ : state) {
        auto text = toml::write(document);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * history_text().size()));
}

BENCHMARK(parse_history)->Unit(benchmark::kMillisecond);
BENCHMARK(parse_history_tomlplusplus)->Unit(benchmark::kMillisecond);
BENCHMARK(write_history)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
