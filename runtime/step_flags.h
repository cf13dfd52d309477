// The exception flags an arithmetic step raises. The bits are those of the
// x87 status word; the software backend reports its steps in them too.
#pragma once

#include <cstdint>

namespace vortano::step_flags {

inline constexpr std::uint16_t invalid = 0x01;
inline constexpr std::uint16_t denormal = 0x02;
inline constexpr std::uint16_t zero_divide = 0x04;
inline constexpr std::uint16_t overflow = 0x08;
inline constexpr std::uint16_t underflow = 0x10;
inline constexpr std::uint16_t inexact = 0x20;
inline constexpr std::uint16_t all = 0x3F;

// The trapped kinds, which make a step fault; the others are masked.
inline constexpr std::uint16_t faults = invalid | zero_divide | overflow;

}  // namespace vortano::step_flags
