// The number display runs once for every figure printed; these measure it
// on values that take each of its layouts.
#include <benchmark/benchmark.h>

#include <array>

#include "console/number_display.h"

namespace {

void format_values(benchmark::State& state, std::array<float, 4> values) {
  for (auto _ : state) {
    for (const float value : values) benchmark::DoNotOptimize(vortano::format_number(value));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void BM_FormatFixed(benchmark::State& state) {
  format_values(state, {3.281f, 123456.7f, 0.0012345f, 1234567.5f});
}

void BM_FormatScientific(benchmark::State& state) {
  format_values(state, {12345678.0f, 0.001234567f, -3.5e-12f, 3.4028235e38f});
}

void BM_FormatShort(benchmark::State& state) {
  format_values(state, {0.0f, 1.0f, -0.5f, 0.1f});
}

BENCHMARK(BM_FormatFixed);
BENCHMARK(BM_FormatScientific);
BENCHMARK(BM_FormatShort);

}  // namespace

BENCHMARK_MAIN();
