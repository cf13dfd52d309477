/*
 * Computes the sweep's own figures for a row from the loop inputs and the screen results already
 * in it. Arithmetic runs in extended precision and is rounded to a single when a figure is stored.
 * The order matters: the screen results come first, the peak voltage reads the stored RMS voltage,
 * and the one-third mark reads the stored length.
 */
#include "calculator/sweep_figures.h"

#include <cstdint>

#include "runtime/extended.h"

namespace vortano {

namespace {

// 299,792,458 m/s as an extended: exact, where a single would round it.
Extended speed_of_light() {
  constexpr std::uint64_t metres_per_second = 299'792'458;
  constexpr int exponent = 28;  // 2^28 <= c < 2^29
  // The shift by 63 - 28 = 35 puts the leading one in bit 63, where the extended format keeps its
  // explicit integer bit.
  return Extended::from_bits(
      ExtendedBits{metres_per_second << (63 - exponent),
                   static_cast<std::uint16_t>(extended_format::exponent_bias + exponent)});
}

// √(P / R), R in ohms.
Extended circuit_current(const LoopInputs& in, const LoopResults& results) {
  const Extended hundred = 100.0f;
  // With 5 and 15 hundredths this is 0.2 ohm, so 100 W gives √500, about 22.4 A.
  const Extended ohms =
      (Extended(results.radiation_resistance) + results.loss_resistance) / hundred;
  return square_root(Extended(in.power_w) / ohms);
}

}  // namespace

void compute_capacitor_rms(const LoopInputs& in, SweepRow& row) {
  const Extended thousand = 1000.0f;
  const Extended volts = Extended(row.results.reactance_ohm) * circuit_current(in, row.results);
  row.capacitor_rms_kv = store_single(volts / thousand);
}

void compute_capacitor_peak(const LoopInputs& /*in*/, SweepRow& row) {
  const Extended two = 2.0f;
  row.capacitor_peak_kv = store_single(square_root(two) * row.capacitor_rms_kv);
}

void compute_current_rms(const LoopInputs& in, SweepRow& row) {
  row.current_rms_a = store_single(circuit_current(in, row.results));
}

void compute_length_wavelengths(const LoopInputs& in, SweepRow& row) {
  const Extended million = 1'000'000.0f;
  // Length over c / f is length x f / c: 10 m at 14 MHz gives 140,000,000 / 299,792,458, about
  // 0.467.
  Extended wavelengths = Extended(in.length_m) * in.frequency_mhz;
  wavelengths = wavelengths * million;
  row.length_wavelengths = store_single(wavelengths / speed_of_light());
}

void mark_over_third_wavelength(const LoopInputs& /*in*/, SweepRow& row) {
  // Tripling a single is exact in double, so no rounding can tip the comparison.
  row.over_third_wavelength = static_cast<double>(row.length_wavelengths) * 3.0 > 1.0;
}

void mark_tunable(const LoopInputs& /*in*/, SweepRow& row) {
  row.tunable = row.results.corrected_capacitance_pf > 0;
}

}  // namespace vortano
