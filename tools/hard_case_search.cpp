// Finds operands of the software arithmetic's two function steps, y × log2 x
// and 2^x − 1, whose exact results lie close to a rounding boundary, and
// prints them with their correctly rounded results as the rows of
// tests/runtime/hard_cases.h (tools/find-hard-cases builds and runs it).
//
// Each case asks for the exact result's distance from the midpoint between
// two extended numbers to lie in a window, in units of 2^-64 of the result's
// last place (the units of the fixed-point code's rounding test):
//   midpoint       under 4 units (2^-62 of the last place) from a midpoint;
//   representable  under 4 units from an extended number;
//   inside         from 0.6 to 0.8 of the fixed-point code's error bound;
//   outside        from 1.25 to 1.6 of that bound.
// The first and third must go to MPFR, the second and fourth must not.
//
// For a fixed x the result is linear in y's significand Y: result / ulp =
// Y × β. So the search is for a Y whose Y × β has its fraction in a window,
// which the continued-fraction walk of first_in() finds among all 2^63
// significands at once. 2^x − 1 is linear in x in the same way only where x
// ln 2 is all of it, for x below 2^-134, where the fixed-point code takes x
// × ln 2 as its answer; there the walk finds x itself.
#include <gmpxx.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr mpfr_prec_t exact_bits = 1200;
constexpr int scale_bits = 400;  // β as an integer over 2^scale_bits

// The least z ≥ 0 with lo ≤ a z mod m ≤ hi (0 ≤ lo ≤ hi < m), by Euclid's
// steps on (a, m): when no multiple of a lands in [lo, hi] directly, the
// question becomes one about m mod a.
std::optional<mpz_class> first_in(mpz_class a, const mpz_class& m, const mpz_class& lo,
                                  const mpz_class& hi) {
  a %= m;
  if (lo == 0) return mpz_class(0);
  if (a == 0) return std::nullopt;
  mpz_class k;
  mpz_cdiv_q(k.get_mpz_t(), lo.get_mpz_t(), a.get_mpz_t());
  if (k * a <= hi) return k;
  mpz_class low = (-hi) % a;
  if (low < 0) low += a;
  mpz_class high = (-lo) % a;
  if (high < 0) high += a;
  const auto w = first_in(m % a, a, low, high);
  if (!w) return std::nullopt;
  mpz_class z;
  const mpz_class start = lo + m * *w;
  mpz_cdiv_q(z.get_mpz_t(), start.get_mpz_t(), a.get_mpz_t());
  if (a * z - m * *w > hi) return std::nullopt;
  return z;
}

// The same for z from 0 to below count, with the residue starting at c.
std::optional<mpz_class> first_from(const mpz_class& a, const mpz_class& m, const mpz_class& c,
                                    mpz_class lo, mpz_class hi, const mpz_class& count) {
  lo = ((lo - c) % m + m) % m;
  hi = ((hi - c) % m + m) % m;
  std::optional<mpz_class> z;
  if (lo <= hi) {
    z = first_in(a, m, lo, hi);
  } else {
    const auto upper = first_in(a, m, lo, m - 1);
    const auto lower = first_in(a, m, 0, hi);
    z = !upper ? lower : !lower ? upper : (*upper < *lower ? upper : lower);
  }
  if (z && *z >= count) return std::nullopt;
  return z;
}

void self_test() {
  for (int m = 1; m < 60; ++m) {
    for (int a = 0; a < m; ++a) {
      for (int lo = 0; lo < m; ++lo) {
        for (int hi = lo; hi < m; ++hi) {
          std::optional<int> want;
          for (int z = 0; z < 2 * m && !want; ++z) {
            if (a * z % m >= lo && a * z % m <= hi) want = z;
          }
          const auto got = first_in(a, m, lo, hi);
          if (want.has_value() != got.has_value() || (want && *want != got->get_si())) {
            std::fprintf(stderr, "first_in(%d, %d, %d, %d) is wrong\n", a, m, lo, hi);
            std::exit(1);
          }
        }
      }
    }
  }
}

class Real {
 public:
  Real() { mpfr_init2(value_, exact_bits); }
  ~Real() { mpfr_clear(value_); }
  Real(const Real&) = delete;
  Real& operator=(const Real&) = delete;
  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

struct Extended {
  std::uint64_t significand;
  int exponent;  // of the leading bit
  bool negative;
};

Extended to_extended(mpfr_srcptr x) {
  mpfr_t r;
  mpfr_init2(r, 64);
  mpfr_set(r, x, MPFR_RNDN);
  mpz_class z;
  const mpfr_exp_t e = mpfr_get_z_2exp(z.get_mpz_t(), r);
  mpz_abs(z.get_mpz_t(), z.get_mpz_t());
  // z has 64 bits exactly: r = z × 2^e.
  const Extended result{mpz_get_ui(mpz_class(z >> 32).get_mpz_t()) << 32 |
                            mpz_get_ui(mpz_class(z & 0xFFFFFFFFu).get_mpz_t()),
                        static_cast<int>(e) + 63, mpfr_signbit(r) != 0};
  mpfr_clear(r);
  return result;
}

void set_extended(mpfr_ptr x, const Extended& v) {
  mpz_class z(static_cast<unsigned long>(v.significand >> 32));
  z = (z << 32) + static_cast<unsigned long>(v.significand & 0xFFFFFFFF);
  mpfr_set_z_2exp(x, z.get_mpz_t(), v.exponent - 63, MPFR_RNDN);
  if (v.negative) mpfr_neg(x, x, MPFR_RNDN);
}

// The signed distance of |r| from the midpoint below or above it, in units
// of 2^-64 of its last place at 64 bits.
double units_from_midpoint(mpfr_srcptr r) {
  Real scaled, fraction;
  const mpfr_exp_t e = mpfr_get_exp(r);  // |r| in [2^(e-1), 2^e)
  mpfr_abs(scaled.get(), r, MPFR_RNDN);
  mpfr_mul_2si(scaled.get(), scaled.get(), 64 - e, MPFR_RNDN);
  mpfr_frac(fraction.get(), scaled.get(), MPFR_RNDN);
  mpfr_sub_d(fraction.get(), fraction.get(), 0.5, MPFR_RNDN);
  mpfr_mul_2si(fraction.get(), fraction.get(), 64, MPFR_RNDN);
  return mpfr_get_d(fraction.get(), MPFR_RNDN);
}

// The distance of r from the nearest extended number, in the same units.
double units_from_number(mpfr_srcptr r) {
  Real scaled, fraction;
  mpfr_abs(scaled.get(), r, MPFR_RNDN);
  mpfr_mul_2si(scaled.get(), scaled.get(), 64 - mpfr_get_exp(r), MPFR_RNDN);
  mpfr_frac(fraction.get(), scaled.get(), MPFR_RNDN);
  if (mpfr_cmp_d(fraction.get(), 0.5) > 0)
    mpfr_ui_sub(fraction.get(), 1, fraction.get(), MPFR_RNDN);
  mpfr_mul_2si(fraction.get(), fraction.get(), 64, MPFR_RNDN);
  return mpfr_get_d(fraction.get(), MPFR_RNDN);
}

enum class Kind { midpoint, representable, inside, outside };
const char* const kind_names[] = {"midpoint", "representable", "inside", "outside"};

// The window of the result's fraction of its last place, as fractions
// over 2^scale_bits: above or below the point it is near.
std::pair<mpz_class, mpz_class> window(Kind kind, double bound, bool above) {
  const auto units = [](double u) {
    mpz_class z;
    mpz_set_d(z.get_mpz_t(), std::ldexp(u, 20));
    return mpz_class(z << (scale_bits - 64 - 20));
  };
  const mpz_class one = mpz_class(1) << scale_bits;
  mpz_class centre = one / 2, lo, hi;
  switch (kind) {
    case Kind::midpoint:
      lo = units(0.5), hi = units(3.9);
      break;
    case Kind::representable:
      centre = above ? 0 : one, lo = units(0.5), hi = units(3.9);
      break;
    case Kind::inside:
      lo = units(0.6 * bound), hi = units(0.8 * bound);
      break;
    case Kind::outside:
      lo = units(1.25 * bound), hi = units(1.6 * bound);
      break;
  }
  if (above) return {mpz_class(centre + lo), mpz_class(centre + hi)};
  return {mpz_class(centre - hi), mpz_class(centre - lo)};
}

mpz_class scaled_integer(mpfr_srcptr x, int bits) {
  Real s;
  mpfr_mul_2si(s.get(), x, bits, MPFR_RNDN);
  mpfr_rint(s.get(), s.get(), MPFR_RNDN);
  mpz_class z;
  mpfr_get_z(z.get_mpz_t(), s.get(), MPFR_RNDN);
  return z;
}

// The fraction of a real, as an integer over 2^scale_bits.
mpz_class fraction_of(mpfr_srcptr v) {
  Real f;
  mpfr_frac(f.get(), v, MPFR_RNDN);
  if (mpfr_sgn(f.get()) < 0) mpfr_add_ui(f.get(), f.get(), 1, MPFR_RNDN);
  return scaled_integer(f.get(), scale_bits);
}

// The least k below count for which start + k × slope (both in last places
// of the result) has its fraction in the window w.
std::optional<mpz_class> step_in(mpfr_srcptr start, mpfr_srcptr slope,
                                 const std::pair<mpz_class, mpz_class>& w, const mpz_class& count) {
  const mpz_class m = mpz_class(1) << scale_bits;
  return first_from(fraction_of(slope), m, fraction_of(start), w.first, w.second, count);
}

std::uint64_t to_u64(const mpz_class& z) {
  return (static_cast<std::uint64_t>(mpz_class(z >> 32).get_ui()) << 32) |
         mpz_class(z & 0xFFFFFFFFu).get_ui();
}

std::string text(const Extended& v) {
  char s[80];
  std::snprintf(s, sizeof s, "extended(0x%016llX, %d%s)",
                static_cast<unsigned long long>(v.significand), v.exponent,
                v.negative ? ", true" : "");
  return s;
}

void print_row(const char* function, Kind kind, const Extended* y, const Extended& x,
               mpfr_srcptr exact, double bound) {
  const bool to_mpfr = kind == Kind::midpoint || kind == Kind::inside;
  if (kind == Kind::representable) {
    std::printf("    // %s: %.2f units from an extended number\n", function,
                units_from_number(exact));
  } else {
    std::printf("    // %s, %s: %.2f units from a midpoint, the bound %.0f\n", function,
                kind_names[static_cast<int>(kind)], units_from_midpoint(exact), bound);
  }
  const char* const route = to_mpfr ? "Route::mpfr" : "Route::fixed_point";
  if (y != nullptr) {
    std::printf("    {%s, %s,\n     %s, %s},\n", text(*y).c_str(), text(x).c_str(),
                text(to_extended(exact)).c_str(), route);
  } else {
    std::printf("    {%s, %s, %s},\n", text(x).c_str(), text(to_extended(exact)).c_str(), route);
  }
}

const Kind all_kinds[] = {Kind::midpoint, Kind::representable, Kind::inside, Kind::outside};

// The fixed-point code's error bounds, in units of 2^-64 of the result's
// last place (runtime/soft_functions.cpp): next to 1, the logarithm's 26
// units; elsewhere 4 × 2^s + 2, s the leading zero bits of |log2 x| with 112
// fraction bits in 128; 2^x − 1 of a small x, 18.
double log_bound(mpfr_srcptr log2x, bool next_to_one) {
  if (next_to_one) return 26;
  const int s = 127 - 112 - (static_cast<int>(mpfr_get_exp(log2x)) - 1);
  return 4.0 * std::ldexp(1.0, s) + 2;
}

// y = Y × 2^-63 for Y from 2^63: the result's significand is Y × β, β =
// |log2 x| scaled to [1, 2), while that stays below 2^64. x is moved by a
// last place at a time until a case is found.
void search_logarithm(Extended x, bool next_to_one, bool negative_y) {
  Real xr, log2x, beta, start, result, yr, top;
  int side = 0;
  for (const Kind kind : all_kinds) {
    const bool above = (side++ % 2) == 0;
    bool found = false;
    for (int tries = 0; tries < 400 && !found; ++tries, ++x.significand) {
      set_extended(xr.get(), x);
      mpfr_log2(log2x.get(), xr.get(), MPFR_RNDN);
      const double bound = log_bound(log2x.get(), next_to_one);
      mpfr_abs(beta.get(), log2x.get(), MPFR_RNDN);
      mpfr_mul_2si(beta.get(), beta.get(), 1 - mpfr_get_exp(beta.get()), MPFR_RNDN);
      mpfr_mul_2si(start.get(), beta.get(), 63, MPFR_RNDN);
      mpfr_ui_div(top.get(), 1, beta.get(), MPFR_RNDD);
      mpfr_mul_2si(top.get(), top.get(), 64, MPFR_RNDD);
      mpz_class last;
      mpfr_get_z(last.get_mpz_t(), top.get(), MPFR_RNDD);
      const mpz_class first = mpz_class(1) << 63;
      const auto k = step_in(start.get(), beta.get(), window(kind, bound, above), last - first);
      if (!k) continue;
      const Extended y{to_u64(first + *k), 0, negative_y};
      set_extended(yr.get(), y);
      mpfr_mul(result.get(), yr.get(), log2x.get(), MPFR_RNDN);
      print_row("y log2 x", kind, &y, x, result.get(), bound);
      found = true;
    }
    if (!found) std::fprintf(stderr, "no %s case\n", kind_names[static_cast<int>(kind)]);
  }
}

// x = X × 2^(ex − 63) with ex from -118 down: 2^x − 1 = x ln 2 (1 + x ln 2 /
// 2 + ...) is linear in X within 2^-16 units over 2^52 steps, a piece at a
// time: its value at the piece's start and its slope 2^x ln 2 a step.
void search_two_power(int ex) {
  Real xr, r, slope, place, start;
  const mpz_class piece = mpz_class(1) << 52;
  int side = 0;
  for (const Kind kind : all_kinds) {
    const bool above = (side++ % 2) == 1;
    bool found = false;
    for (int e = ex; e > ex - 12 && !found; --e) {
      for (mpz_class X = mpz_class(1) << 63; X < (mpz_class(1) << 64) && !found; X += piece) {
        const Extended x0{to_u64(X), e, false};
        set_extended(xr.get(), x0);
        mpfr_exp2m1(r.get(), xr.get(), MPFR_RNDN);
        const mpfr_exp_t re = mpfr_get_exp(r.get());
        // r in last places of 64 bits
        mpfr_mul_2si(start.get(), r.get(), 64 - re, MPFR_RNDN);
        mpfr_add_ui(slope.get(), r.get(), 1, MPFR_RNDN);
        mpfr_const_log2(place.get(), MPFR_RNDN);
        mpfr_mul(slope.get(), slope.get(), place.get(), MPFR_RNDN);
        mpfr_mul_2si(slope.get(), slope.get(), (e - 63) + (64 - re), MPFR_RNDN);
        const auto k = step_in(start.get(), slope.get(), window(kind, 18, above), piece);
        if (!k) continue;
        const Extended x{to_u64(X + *k), e, false};
        set_extended(xr.get(), x);
        mpfr_exp2m1(r.get(), xr.get(), MPFR_RNDN);
        if (mpfr_get_exp(r.get()) != re) continue;
        print_row("2^x - 1", kind, nullptr, x, r.get(), 18);
        found = true;
      }
    }
    if (!found)
      std::fprintf(stderr, "no %s case near 2^%d\n", kind_names[static_cast<int>(kind)], ex);
  }
}

}  // namespace

int main() {
  self_test();
  std::puts(R"(// Made by tools/find-hard-cases: operands of the software arithmetic's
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
)");
  std::puts("inline constexpr Logarithm logarithms[] = {");
  // Next to 1 from above and below, and elsewhere: |log2 x| near 1.58,
  // 0.14, 1.74 and 997, so that the bounds differ.
  search_logarithm({0x8000'4D2A'91C3'0F11, 0, false}, true, false);
  search_logarithm({0xFF9B'1E47'2A6D'C083, -1, false}, true, true);
  search_logarithm({0xC000'0000'0000'0000, 1, false}, false, false);   // 3
  search_logarithm({0x8CCC'CCCC'CCCC'CCCD, 0, false}, false, true);    // 1.1
  search_logarithm({0x9999'9999'9999'999A, -2, false}, false, false);  // 0.3
  search_logarithm({0xA6F2'B5C4'3D17'8E09, 997, false}, false, false);
  std::puts("};\n\ninline constexpr TwoPower two_powers[] = {");
  search_two_power(-118);
  search_two_power(-140);
  std::puts("};\n\n}  // namespace vortano::hard_cases");
}
