// The x87 instructions the run-time computes with. Each wrapper is one
// volatile asm statement: the compiler can neither fold the step nor split it
// from the status word it reports.
#pragma once

#include <cstdint>
#include <limits>

#include "runtime/step_flags.h"

#if !defined(__x86_64__)
#error "the run-time computes with the x87 unit of an x86-64 processor"
#endif

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended format");

namespace vortano::x87 {

// Exception flags of the status word; the same bits mask them in the
// control word.
inline constexpr std::uint16_t invalid = step_flags::invalid;
inline constexpr std::uint16_t denormal = step_flags::denormal;
inline constexpr std::uint16_t zero_divide = step_flags::zero_divide;
inline constexpr std::uint16_t overflow = step_flags::overflow;
inline constexpr std::uint16_t underflow = step_flags::underflow;
inline constexpr std::uint16_t inexact = step_flags::inexact;
inline constexpr std::uint16_t all_exceptions = step_flags::all;

// Control word fields besides the masks.
inline constexpr std::uint16_t precision_field = 0x0300;
inline constexpr std::uint16_t precision_64_bits = 0x0300;
inline constexpr std::uint16_t rounding_field = 0x0C00;
inline constexpr std::uint16_t rounding_to_nearest = 0x0000;
inline constexpr std::uint16_t affine_infinities = 0x1000;
// Reserved; the unit always reads it back as set.
inline constexpr std::uint16_t reserved_control_bit = 0x0040;

// The program's settings trap invalid operation, division by zero and
// overflow (control word 1332 hex). The run keeps every exception masked
// instead and tests the flags after each step, so a fault becomes a RunError
// and never a signal.
inline constexpr std::uint16_t run_control_word = affine_infinities | precision_64_bits |
                                                  rounding_to_nearest | reserved_control_bit |
                                                  all_exceptions;

// SSE control: every exception masked, rounding to nearest, denormals kept.
inline constexpr std::uint32_t run_mxcsr = 0x1F80;
inline constexpr std::uint32_t mxcsr_flags = 0x003F;

// The result of one flagged step and the exception flags it raised.
struct Step {
  long double value;
  std::uint16_t status;
};

inline constexpr std::uint16_t faults = step_flags::faults;

// A flagged step reports what the step itself raised. The trapped kinds are
// clear between steps (a fault clears them before it is raised), so the
// status word is read once, after the step. Only when code outside the
// checked steps left a trapped kind set does it show one the step may not
// have raised: then the flags are cleared and the step runs again. Reading
// the status word before every step as well would cost more than that rare
// second go. The masked flags are sticky and never examined.
template <typename Result, typename Operation>
inline Result flagged(Operation operation) {
  Result result = operation();
  if ((result.status & faults) != 0) {
    asm volatile("fnclex");
    result = operation();
  }
  return result;
}

// st(0) = st(0) op st(1); st(1) stays for the compiler to pop.
#define VORTANO_X87_FLAGGED_BINARY(name, instruction) \
  inline Step name(long double a, long double b) {    \
    return flagged<Step>([a, b] {                     \
      Step s;                                         \
      asm volatile(instruction                        \
                   " %%st(1), %%st\n\t"               \
                   "fnstsw %%ax"                      \
                   : "=t"(s.value), "=a"(s.status)    \
                   : "0"(a), "u"(b));                 \
      return s;                                       \
    });                                               \
  }

VORTANO_X87_FLAGGED_BINARY(add, "fadd")
VORTANO_X87_FLAGGED_BINARY(subtract, "fsub")
VORTANO_X87_FLAGGED_BINARY(multiply, "fmul")
VORTANO_X87_FLAGGED_BINARY(divide, "fdiv")

#undef VORTANO_X87_FLAGGED_BINARY

inline Step square_root(long double x) {
  return flagged<Step>([x] {
    Step s;
    asm volatile(
        "fsqrt\n\t"
        "fnstsw %%ax"
        : "=t"(s.value), "=a"(s.status)
        : "0"(x));
    return s;
  });
}

struct SingleStep {
  float value;
  std::uint16_t status;
};

// Rounds to single in the current rounding mode.
inline SingleStep store_single(long double x) {
  return flagged<SingleStep>([x] {
    SingleStep s;
    asm volatile(
        "fstps %0\n\t"
        "fnstsw %%ax"
        : "=m"(s.value), "=a"(s.status)
        : "t"(x)
        : "st");
    return s;
  });
}

// The steps of the functions below run with the flags unexamined.

// y × log2(x), rounded once (FYL2X).
inline long double y_log2_x(long double y, long double x) {
  long double r;
  asm volatile("fyl2x" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
  return r;
}

inline long double ln2() {
  long double r;
  asm volatile("fldln2" : "=t"(r));
  return r;
}

// x rounded to an integer in the current rounding mode (FRNDINT).
inline long double round_to_integer(long double x) {
  long double r;
  asm volatile("frndint" : "=t"(r) : "0"(x));
  return r;
}

// 2^x − 1 for |x| ≤ 1 (F2XM1).
inline long double two_power_minus_one(long double x) {
  long double r;
  asm volatile("f2xm1" : "=t"(r) : "0"(x));
  return r;
}

// x × 2^n for an integer n (FSCALE).
inline long double scale(long double x, long double n) {
  long double r;
  asm volatile("fscale" : "=t"(r) : "0"(x), "u"(n));
  return r;
}

inline std::uint16_t control_word() {
  std::uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

inline void set_control_word(std::uint16_t cw) {
  asm volatile("fldcw %0" : : "m"(cw));
}

inline std::uint16_t status_word() {
  std::uint16_t sw;
  asm volatile("fnstsw %0" : "=m"(sw));
  return sw;
}

inline void clear_flags() {
  asm volatile("fnclex");
}

// Resets the unit: default control word, flags cleared, every register
// emptied. Nothing may live in a register across it.
inline void reset() {
  asm volatile("fninit" : : : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}

inline std::uint32_t mxcsr() {
  std::uint32_t value;
  asm volatile("stmxcsr %0" : "=m"(value));
  return value;
}

inline void set_mxcsr(std::uint32_t value) {
  asm volatile("ldmxcsr %0" : : "m"(value));
}

}  // namespace vortano::x87
