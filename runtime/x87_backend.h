// The arithmetic backend on the x87 unit: extended values live in the
// unit's registers as long double, each checked step is one instruction
// with the status word read after it, and power and natural_log use the
// unit's logarithm and two-power instructions.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/extended_bits.h"
#include "runtime/x87.h"

namespace vortano::x87_backend {

using Value = long double;
using x87::SingleStep;
using x87::Step;

inline ExtendedBits to_bits(Value x) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &x, sizeof bits.significand);
  std::memcpy(&bits.sign_exponent,
              reinterpret_cast<const unsigned char*>(&x) + sizeof bits.significand,
              sizeof bits.sign_exponent);
  return bits;
}

inline Value from_bits(ExtendedBits bits) {
  Value x = 0;
  std::memcpy(&x, &bits.significand, sizeof bits.significand);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + sizeof bits.significand, &bits.sign_exponent,
              sizeof bits.sign_exponent);
  return x;
}

// A single widens to extended exactly.
inline Value from_single(float x) {
  return x;
}

inline bool is_zero(Value x) {
  return x == 0;
}
inline bool is_infinite(Value x) {
  return std::isinf(x);
}

// The checked steps.
using x87::add;
using x87::divide;
using x87::multiply;
using x87::square_root;
using x87::store_single;
using x87::subtract;

inline void clear_flags() {
  x87::clear_flags();
}

// The steps of power and natural_log, their flags unexamined: plain
// extended arithmetic under the function's own control word.
inline Value plain_add(Value a, Value b) {
  return a + b;
}
inline Value plain_subtract(Value a, Value b) {
  return a - b;
}
inline Value plain_divide(Value a, Value b) {
  return a / b;
}
inline Value magnitude(Value x) {
  return std::fabs(x);
}
inline Value negated(Value x) {
  return -x;
}
inline bool is_below_zero(Value x) {
  return x < 0;
}
using x87::ln2;
using x87::round_to_integer;
using x87::scale;
using x87::two_power_minus_one;
using x87::y_log2_x;

// The caller's control word, kept while a function runs under its own.
struct FunctionSettings {
  std::uint16_t saved;
  std::uint16_t own;
};

// Overflow, underflow and inexact masked; 64-bit precision, nearest rounding
// and affine infinities; the other masks as the caller had them.
inline std::uint16_t function_control_word(std::uint16_t saved) {
  const auto cleared = static_cast<std::uint16_t>(
      saved & ~(x87::precision_field | x87::rounding_field | x87::affine_infinities));
  return static_cast<std::uint16_t>(cleared | x87::precision_64_bits | x87::rounding_to_nearest |
                                    x87::affine_infinities | x87::overflow | x87::underflow |
                                    x87::inexact);
}

// Loading the control word stalls the unit; under the run's own settings
// the function's word is the same one, and nothing needs loading.
inline FunctionSettings enter_function() {
  const std::uint16_t saved = x87::control_word();
  const std::uint16_t own = function_control_word(saved);
  if (own != saved) x87::set_control_word(own);
  return {saved, own};
}

// A trapped kind left set would fault under a caller's settings that trap
// it, and would make the next checked step run twice; the masked flags are
// sticky and never examined. Clearing makes the unit finish its pending
// work, which reading the status word does not: it is cleared only when one
// is set.
inline void leave_function(FunctionSettings settings) {
  if ((x87::status_word() & x87::faults) != 0) x87::clear_flags();
  if (settings.own != settings.saved) x87::set_control_word(settings.saved);
}

// The run's settings, the flags cleared and the registers emptied.
inline void reset_environment() {
  x87::reset();
  x87::set_control_word(x87::run_control_word);
  x87::set_mxcsr(x87::run_mxcsr);
}

inline bool settings_in_force() {
  return x87::control_word() == x87::run_control_word &&
         (x87::mxcsr() & ~x87::mxcsr_flags) == x87::run_mxcsr;
}

}  // namespace vortano::x87_backend
