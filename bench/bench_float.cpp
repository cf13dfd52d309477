// The checked extended operations and the two functions against the plain
// long double operations and library functions they stand in for.
#include <benchmark/benchmark.h>

#include <cmath>

#include "runtime/extended.h"
#include "runtime/float_environment.h"

namespace vortano {
namespace {

// Each product is the next operand, so the multiplications form a chain and the time per iteration
// is that of one whole operation. The factor lies just under one, so x shrinks slowly: a million
// iterations take it to about 0.000045.
void BM_CheckedMultiply(benchmark::State& state) {
  init_float_environment();
  Extended x = Extended(1.0001f);
  const Extended factor = Extended(0.99999f);
  for (auto _ : state) {
    x = x * factor;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_CheckedMultiply);

// The same chain on a bare long double; the difference from BM_CheckedMultiply is what the
// Extended type costs.
void BM_PlainMultiply(benchmark::State& state) {
  long double x = 1.0001L;
  const long double factor = 0.99999L;
  for (auto _ : state) {
    x = x * factor;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_PlainMultiply);

// Base and exponent stay the same throughout; BM_PowerComputed is the counterpart with a moving
// base.
void BM_Power(benchmark::State& state) {
  init_float_environment();
  const Extended base = Extended(14.2f);
  const Extended exponent = Extended(4.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(power(base, exponent));
  }
}
BENCHMARK(BM_Power);

// A base that changes at each call.
void BM_PowerComputed(benchmark::State& state) {
  init_float_environment();
  const Extended exponent = Extended(4.0f);
  float base = 14.2f;
  for (auto _ : state) {
    // The base climbs by 1/16 from 14.2 and starts again once it has reached 20: 93 steps lead to
    // 20.0125, so 94 values come round in turn.
    base = base < 20.0f ? base + 0.0625f : 14.2f;
    benchmark::DoNotOptimize(power(base, exponent));
  }
}
BENCHMARK(BM_PowerComputed);

void BM_PlainPower(benchmark::State& state) {
  long double base = 14.2L;
  long double exponent = 4.0L;
  for (auto _ : state) {
    // Passing the operands through DoNotOptimize makes the compiler treat them as unknown;
    // otherwise it could compute the power once, or at compile time.
    benchmark::DoNotOptimize(base);
    benchmark::DoNotOptimize(exponent);
    benchmark::DoNotOptimize(std::pow(base, exponent));
  }
}
BENCHMARK(BM_PlainPower);

void BM_NaturalLogComputed(benchmark::State& state) {
  init_float_environment();
  float x = 65.36819f;
  for (auto _ : state) {
    // Runs through 76 values, from 65.36819 up to about 70.056, before it starts again.
    x = x < 70.0f ? x + 0.0625f : 65.36819f;
    benchmark::DoNotOptimize(natural_log(x));
  }
}
BENCHMARK(BM_NaturalLogComputed);

void BM_NaturalLog(benchmark::State& state) {
  init_float_environment();
  const Extended x = Extended(65.36819f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(natural_log(x));
  }
}
BENCHMARK(BM_NaturalLog);

void BM_PlainNaturalLog(benchmark::State& state) {
  long double x = 65.36819L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(std::log(x));
  }
}
BENCHMARK(BM_PlainNaturalLog);

}  // namespace
}  // namespace vortano

BENCHMARK_MAIN();
