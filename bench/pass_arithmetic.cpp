// The arithmetic of the batch's repeat passes alone, as the x87 unit runs
// it: each pass's 8 powers and 4 logarithms as their instruction sequences
// (the unit's logarithm and two-power steps, each result checked by its
// status word), with the worked example's operands and the batch's
// frequencies, 100,000 passes. Prints the fastest of five runs in seconds,
// the floor under the batch's time that bench/whole_program.py prints beside
// it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "runtime/float_environment.h"
#include "runtime/x87.h"

namespace {

using namespace vortano;

// x^y for a positive x, as power computes it.
[[gnu::noinline]] long double power_steps(long double x, long double y) {
  const long double t = x87::y_log2_x(y, x);
  const long double n = x87::round_to_integer(t);
  const long double f = x87::subtract(t, n).value;
  long double r = x87::add(x87::two_power_minus_one(std::fabs(f)), 1.0L).value;
  if (f < 0) r = x87::divide(1.0L, r).value;
  return x87::scale(r, n);
}

[[gnu::noinline]] long double log_steps(long double x) {
  return x87::add(x87::y_log2_x(x87::ln2(), x), 0.0L).value;
}

// The operands of one pass at frequency f: the loop's area, the powers of
// ten, the efficiency and the inductance's ratio of the worked example.
long double one_pass(long double f) {
  constexpr long double length_ft = 9.8425L;
  constexpr long double area = 7.7088L;
  long double sum = power_steps(length_ft, 2);
  sum += power_steps(10, -8) + power_steps(f, 4) + power_steps(area, 2);
  sum += power_steps(10, -4);
  sum += log_steps(0.0167L) + log_steps(10);
  sum += power_steps(10, -8) + log_steps(347.5L) + log_steps(10) + power_steps(10, 6);
  sum += power_steps(10, 6);
  return sum;
}

}  // namespace

int main() {
  init_float_environment();
  constexpr int passes = 100'000;
  double fastest = 1e9;
  long double total = 0;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) total += one_pass(14.0L + (i % 20) / 10.0L);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    fastest = std::min(fastest, took.count());
  }
  // The sum is printed so that no pass can be left out.
  std::printf("%.6f %.3Lg\n", fastest, total);
}
