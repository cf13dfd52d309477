// Made by tools/find-hard-cases: operands of the software arithmetic's
// function steps whose exact results lie close to a rounding boundary, with
// their correctly rounded results (MPFR's, from 1200 bits) and whether the
// fixed-point code's rounding test must send them to MPFR. The distances are
// in units of 2^-64 of the result's last place, the rounding test's units.
// The unit tests and float_probe --hard-cases (which make test-web runs on
// WebAssembly) check them.
#pragma once

#include <cstdint>

#include "runtime/extended_bits.h"

namespace vortano::hard_cases {

// A normal number: its significand and the exponent of its leading bit.
constexpr ExtendedBits extended(std::uint64_t significand, int exponent, bool negative = false) {
  return extended_format::normal(negative, exponent, significand);
}

// Inside the error bound the fixed-point code cannot tell the rounding and
// sends the step to MPFR; beyond it, it answers.
enum class Route { mpfr, fixed_point };

struct Logarithm {
  ExtendedBits y, x, result;  // y × log2 x
  Route route;
};

struct TwoPower {
  ExtendedBits x, result;  // 2^x − 1
  Route route;
};

inline constexpr Logarithm logarithms[] = {
    // y log2 x, midpoint: 3.54 units from a midpoint, the bound 26
    {extended(0x8814E4F5D1E920A2, 0), extended(0x80004D2A91C30F11, 0),
     extended(0xECB62ECE460B7E30, -17), Route::mpfr},
    // y log2 x: 2.63 units from an extended number
    {extended(0x88E76492C3DE9527, 0), extended(0x80004D2A91C30F12, 0),
     extended(0xEE2457636F0DEF08, -17), Route::fixed_point},
    // y log2 x, inside: 15.80 units from a midpoint, the bound 26
    {extended(0x852ED3F87AABF93C, 0), extended(0x80004D2A91C30F13, 0),
     extended(0xE7AB5EFE179C407C, -17), Route::mpfr},
    // y log2 x, outside: -32.51 units from a midpoint, the bound 26
    {extended(0x81408E7BE454DE49, 0), extended(0x80004D2A91C30F14, 0),
     extended(0xE0D4FAA5D4F62044, -17), Route::fixed_point},
    // y log2 x, midpoint: 2.16 units from a midpoint, the bound 26
    {extended(0xCB717D9FDBE2F1BB, 0, true), extended(0xFF9B1E472A6DC083, -1),
     extended(0xE7808BAC9CABA557, -9), Route::mpfr},
    // y log2 x: 2.80 units from an extended number
    {extended(0x9763265E8EBA7CD4, 0, true), extended(0xFF9B1E472A6DC085, -1),
     extended(0xAC443DF7641454B3, -9), Route::fixed_point},
    // y log2 x, inside: 18.47 units from a midpoint, the bound 26
    {extended(0xA5F5337DF9116259, 0, true), extended(0xFF9B1E472A6DC086, -1),
     extended(0xBCD8BD80B19C890A, -9), Route::mpfr},
    // y log2 x, outside: -33.19 units from a midpoint, the bound 26
    {extended(0x9F843B3CE6B2935E, 0, true), extended(0xFF9B1E472A6DC087, -1),
     extended(0xB5845869D7F5AC59, -9), Route::fixed_point},
    // y log2 x, midpoint: 2.24 units from a midpoint, the bound 131074
    {extended(0x9B79914AE2594A0D, 0), extended(0xC000000000000000, 1),
     extended(0xF66BFDF60006753A, 0), Route::mpfr},
    // y log2 x: 1.78 units from an extended number
    {extended(0x83E668588229E00C, 0), extended(0xC000000000000001, 1),
     extended(0xD10E7D658EF58894, 0), Route::fixed_point},
    // y log2 x, inside: 103334.76 units from a midpoint, the bound 131074
    {extended(0x80039C0A22117316, 0), extended(0xC000000000000002, 1),
     extended(0xCAE5C5AE6C14BEB6, 0), Route::mpfr},
    // y log2 x, outside: -164907.27 units from a midpoint, the bound 131074
    {extended(0x8000745C3EDB28A0, 0), extended(0xC000000000000003, 1),
     extended(0xCAE0C58A3E76D8DA, 0), Route::fixed_point},
    // y log2 x, midpoint: 2.37 units from a midpoint, the bound 1048578
    {extended(0xAA7FB805C8652280, 0, true), extended(0x8CCCCCCCCCCCCCCD, 0),
     extended(0xBB8DB89D5E03B785, -3, true), Route::mpfr},
    // y log2 x: 3.73 units from an extended number
    {extended(0x974820A798ECF345, 0, true), extended(0x8CCCCCCCCCCCCCCE, 0),
     extended(0xA66A083504208225, -3, true), Route::fixed_point},
    // y log2 x, inside: 838463.86 units from a midpoint, the bound 1048578
    {extended(0x80009469B5509B77, 0, true), extended(0x8CCCCCCCCCCCCCCF, 0),
     extended(0x8CCE5C8883572AD1, -3, true), Route::mpfr},
    // y log2 x, outside: -1349319.28 units from a midpoint, the bound 1048578
    {extended(0x800063457C8D61E3, 0, true), extended(0x8CCCCCCCCCCCCCD0, 0),
     extended(0x8CCE2679EA1D5DB2, -3, true), Route::fixed_point},
    // y log2 x, midpoint: 3.42 units from a midpoint, the bound 131074
    {extended(0x931CC9F95D4A5C50, 0), extended(0x999999999999999A, -2),
     extended(0xFF877EA302B5289B, 0, true), Route::mpfr},
    // y log2 x: 1.22 units from an extended number
    {extended(0x8E3D3059567F0D0D, 0), extended(0x999999999999999C, -2),
     extended(0xF71074CB706476E1, 0, true), Route::fixed_point},
    // y log2 x, inside: 82266.34 units from a midpoint, the bound 131074
    {extended(0x80033E900D1B3C57, 0), extended(0x999999999999999D, -2),
     extended(0xDE5A8623459EB766, 0, true), Route::mpfr},
    // y log2 x, outside: -192787.54 units from a midpoint, the bound 131074
    {extended(0x800041809A34278B, 0), extended(0x999999999999999E, -2),
     extended(0xDE555541188C48FD, 0, true), Route::fixed_point},
    // y log2 x, midpoint: 2.48 units from a midpoint, the bound 258
    {extended(0x82A9B1003F88A2C0, 0), extended(0xA6F2B5C43D178E0A, 997),
     extended(0xFE88790FA2FF4F8B, 9), Route::mpfr},
    // y log2 x: 1.25 units from an extended number
    {extended(0x826FDC7F940AD4C1, 0), extended(0xA6F2B5C43D178E16, 997),
     extended(0xFE17D1AE207E5ACC, 9), Route::fixed_point},
    // y log2 x, inside: 160.17 units from a midpoint, the bound 258
    {extended(0x830425EAF410A222, 0), extended(0xA6F2B5C43D178E1B, 997),
     extended(0xFF38AF102E46892A, 9), Route::mpfr},
    // y log2 x, outside: -328.55 units from a midpoint, the bound 258
    {extended(0x8301360B56EEBCB7, 0), extended(0xA6F2B5C43D178E1D, 997),
     extended(0xFF32F6672A5696BC, 9), Route::fixed_point},
};

inline constexpr TwoPower two_powers[] = {
    // 2^x - 1, midpoint: -2.60 units from a midpoint, the bound 18
    {extended(0xAE0B8B90AD4B460F, -118), extended(0xF14719DD6720B43B, -119), Route::mpfr},
    // 2^x - 1: 3.42 units from an extended number
    {extended(0xDA94AD7C85ECBE0D, -118), extended(0x9782369F4E3A6DBF, -118), Route::fixed_point},
    // 2^x - 1, inside: -12.63 units from a midpoint, the bound 18
    {extended(0xD25ABD054A14D9BC, -118), extended(0x91CE7CCA9D81D140, -118), Route::mpfr},
    // 2^x - 1, outside: 26.33 units from a midpoint, the bound 18
    {extended(0xA0A653F65F1D3416, -118), extended(0xDEB5325262535D55, -119), Route::fixed_point},
    // 2^x - 1, midpoint: -1.15 units from a midpoint, the bound 18
    {extended(0x8129A36150C18251, -140), extended(0xB30EB531A1C39DBA, -141), Route::mpfr},
    // 2^x - 1: 1.34 units from an extended number
    {extended(0xB757C70C463EBE1F, -140), extended(0xFE2ACDC0FDBE2254, -141), Route::fixed_point},
    // 2^x - 1, inside: -13.41 units from a midpoint, the bound 18
    {extended(0xAAC45B781C4F97BB, -140), extended(0xECBBBD577560C6C9, -141), Route::mpfr},
    // 2^x - 1, outside: 28.36 units from a midpoint, the bound 18
    {extended(0x9A507A89A49FCF19, -140), extended(0xD5ECD604B27E54D0, -141), Route::fixed_point},
};

}  // namespace vortano::hard_cases
