// Computes the checked steps and the functions of this build's arithmetic
// for operands read from standard input, one per line, so that two builds'
// answers can be compared (differential.py):
//   add|sub|mul|div A B, sqrt A, store A, pow A B, ln A
// and the backend's own steps of the two functions, unchecked:
//   ylog2x Y X, twopm1 X, rint X, scale X N
// with each operand as 20 hex digits, sign and exponent then significand.
// Each answer is the run-time error number (0 for none) and the result: 20
// hex digits, 8 for a store into a single, "-" after a fault.
//
// With --sweep SEED COUNT it makes COUNT operands of each checked step, of
// rounding to an integer and of scaling itself, from the seed, and prints a
// digest of the answers for each block of them, the same on every build.
// A software build also takes --check-functions SEED COUNT: its fixed-point
// y × log2(x) and 2^x − 1 against MPFR's alone, for COUNT operands each
// (the edges of their tables are the unit tests'), printing each difference;
// and --hard-cases: the cases of hard_cases.h, each result and whether it went
// to MPFR, for a build whose unit tests cannot run (WebAssembly).
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "runtime/extended.h"
#include "runtime/float_backend.h"
#include "runtime/float_environment.h"
#include "runtime/run_error.h"
#if defined(VORTANO_ARITHMETIC_SOFT)
#include "runtime/soft_functions.h"
#include "tests/runtime/hard_cases.h"
#endif

namespace {

using vortano::Extended;
using vortano::ExtendedBits;

std::optional<Extended> parse_operand(const char* text) {
  if (std::strlen(text) != 20) return std::nullopt;
  const std::string sign_exponent(text, 4);
  const std::string significand(text + 4, 16);
  char* end = nullptr;
  const auto high = std::strtoul(sign_exponent.c_str(), &end, 16);
  if (*end != '\0') return std::nullopt;
  const auto low = std::strtoull(significand.c_str(), &end, 16);
  if (*end != '\0') return std::nullopt;
  return Extended::from_bits({static_cast<std::uint64_t>(low), static_cast<std::uint16_t>(high)});
}

void print_extended(Extended x) {
  const ExtendedBits bits = x.bits();
  std::printf("%04X%016" PRIX64, static_cast<unsigned>(bits.sign_exponent), bits.significand);
}

// Runs one request; false for a line that is none.
bool answer(const char* operation, std::optional<Extended> a, std::optional<Extended> b) {
  const std::string op = operation;
  const bool binary = op == "add" || op == "sub" || op == "mul" || op == "div" || op == "pow" ||
                      op == "ylog2x" || op == "scale";
  if (!a || binary != b.has_value()) return false;
  try {
    if (op == "store") {
      const float stored = vortano::store_single(*a);
      std::printf("0 %08" PRIX32 "\n", std::bit_cast<std::uint32_t>(stored));
      return true;
    }
    Extended result;
    if (op == "add") {
      result = *a + *b;
    } else if (op == "sub") {
      result = *a - *b;
    } else if (op == "mul") {
      result = *a * *b;
    } else if (op == "div") {
      result = *a / *b;
    } else if (op == "pow") {
      result = vortano::power(*a, *b);
    } else if (op == "sqrt") {
      result = vortano::square_root(*a);
    } else if (op == "ln") {
      result = vortano::natural_log(*a);
    } else if (op == "ylog2x") {
      result = Extended::from_value(vortano::float_backend::y_log2_x(a->value(), b->value()));
    } else if (op == "twopm1") {
      result = Extended::from_value(vortano::float_backend::two_power_minus_one(a->value()));
    } else if (op == "rint") {
      result = Extended::from_value(vortano::float_backend::round_to_integer(a->value()));
    } else if (op == "scale") {
      result = Extended::from_value(vortano::float_backend::scale(a->value(), b->value()));
    } else {
      return false;
    }
    std::printf("0 ");
    print_extended(result);
    std::printf("\n");
  } catch (const vortano::RunError& error) {
    std::printf("%d -\n", error.number());
    vortano::init_float_environment();
  }
  return true;
}

// splitmix64: the same numbers on every build.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }
  int between(int low, int high) {
    return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool chance(int percent) { return next() % 100 < static_cast<std::uint64_t>(percent); }

 private:
  std::uint64_t state_;
};

constexpr int bias = 16383;
constexpr std::uint64_t top = std::uint64_t{1} << 63;

ExtendedBits bits(bool negative, int biased, std::uint64_t significand) {
  return {significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased)};
}

ExtendedBits integer(int n) {
  if (n == 0) return {};
  const auto magnitude = static_cast<std::uint64_t>(n < 0 ? -n : n);
  const int shift = std::countl_zero(magnitude);
  return bits(n < 0, bias + 63 - shift, magnitude << shift);
}

// A normal number with a biased exponent from low to high, the draws in a
// fixed order (the order of a call's arguments is the compiler's).
ExtendedBits random_normal(Random& random, bool negative, int low, int high) {
  const int biased = random.between(low, high);
  return bits(negative, biased, top | random.next());
}

// Any extended value, the edges weighted: denormals, the least normal and
// largest numbers, the single format's range, few significant bits.
ExtendedBits any_operand(Random& random) {
  const bool negative = random.chance(50);
  const int kind = random.between(0, 99);
  std::uint64_t significand = top | random.next();
  if (kind < 5) return bits(negative, 0, random.next() >> random.between(1, 63));
  if (kind < 8) {
    const int biased = random.chance(50) ? 0x7FFF : 0;
    return bits(negative, biased, random.chance(50) ? 0 : top);
  }
  if (kind < 12)
    return bits(negative, random.chance(50) ? random.between(1, 3) : 0x7FFE, significand);
  int exponent = 0;
  if (kind < 30) {
    exponent = random.between(-160, 160);
  } else if (kind < 60) {
    exponent = random.between(-40, 40);
  } else {
    exponent = random.between(1 - bias, bias);
  }
  if (random.chance(20)) significand &= ~((std::uint64_t{1} << random.between(1, 62)) - 1);
  return bits(negative, exponent + bias, significand);
}

// A number a few units in the last place from x, for cancellation.
ExtendedBits near(Random& random, ExtendedBits x) {
  const int biased = x.sign_exponent & 0x7FFF;
  const std::uint64_t moved = x.significand + static_cast<std::uint64_t>(random.between(-4, 4));
  if (biased == 0 || biased == 0x7FFF || (moved & top) == 0) return x;
  return {moved, x.sign_exponent};
}

// FNV-1a over the answers' bytes.
class Digest {
 public:
  void add(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash_ = (hash_ ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001B3;
    }
  }
  void add(Extended x) {
    add(x.bits().significand, 8);
    add(x.bits().sign_exponent, 2);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325;
};

// One checked step's answer: the error number and the result, or none.
template <typename Step>
void digest_step(Digest& digest, Step step) {
  try {
    step();
  } catch (const vortano::RunError& error) {
    digest.add(static_cast<std::uint64_t>(error.number()), 2);
    vortano::init_float_environment();
  }
}

int sweep(std::uint64_t seed, long count) {
  constexpr long block = 1000000;
  Random random(seed);
  for (long done = 0, number = 0; done < count; done += block, ++number) {
    Digest digest;
    for (long n = 0; n < block && done + n < count; ++n) {
      const Extended a = Extended::from_bits(any_operand(random));
      const Extended b = random.chance(20) ? Extended::from_bits(near(random, a.bits()))
                                           : Extended::from_bits(any_operand(random));
      digest_step(digest, [&] { digest.add(a + b); });
      digest_step(digest, [&] { digest.add(a - b); });
      digest_step(digest, [&] { digest.add(a * b); });
      digest_step(digest, [&] { digest.add(a / b); });
      digest_step(digest, [&] { digest.add(vortano::square_root(b)); });
      digest_step(digest,
                  [&] { digest.add(std::bit_cast<std::uint32_t>(vortano::store_single(a)), 4); });
      namespace backend = vortano::float_backend;
      const Extended t =
          Extended::from_bits(random_normal(random, random.chance(50), bias - 3, bias + 14));
      digest.add(Extended::from_value(backend::round_to_integer(t.value())));
      const Extended r = Extended::from_bits(random_normal(random, false, bias - 1, bias));
      const Extended power = Extended::from_bits(integer(random.between(-16500, 16500)));
      digest.add(Extended::from_value(backend::scale(r.value(), power.value())));
    }
    std::printf("block %ld %016" PRIX64 "\n", number, digest.value());
  }
  return 0;
}

#if defined(VORTANO_ARITHMETIC_SOFT)
namespace soft = vortano::soft_backend;

// Operands for y × log2(x): x next to 1 on both sides, on the table's
// centers, powers of two and over the whole range; y near 1, ln 2, small
// integers and over the whole range, so that results overflow and
// underflow.
ExtendedBits log_base(Random& random) {
  const int kind = random.between(0, 99);
  if (kind < 15) {
    const std::uint64_t apart = random.next() >> random.between(1, 63);
    return random.chance(50) ? bits(false, bias, top | apart) : bits(false, bias - 1, ~apart | top);
  }
  if (kind < 20) {
    const std::uint64_t center = top + (static_cast<std::uint64_t>(random.between(0, 128)) << 56);
    const std::uint64_t moved = center + static_cast<std::uint64_t>(random.between(-3, 3));
    return bits(false, bias + random.between(-2, 2), (moved & top) ? moved : center);
  }
  if (kind < 23) return bits(false, random.between(1, 0x7FFE), top);
  if (kind < 30) return random_normal(random, false, 1, 0x7FFE);
  return random_normal(random, false, bias - 300, bias + 300);
}

ExtendedBits log_factor(Random& random) {
  const bool negative = random.chance(50);
  const int kind = random.between(0, 99);
  if (kind < 10) return soft::ln2();
  if (kind < 20) return integer(random.between(1, 3000) * (negative ? -1 : 1));
  if (kind < 30) return random_normal(random, negative, 1, 0x7FFE);
  return random_normal(random, negative, bias - 70, bias + 20);
}

// Operands for 2^x − 1 from 0 to 1/2: near 0 down to the least normal,
// the table's points j/64 and next to them, 1/2 itself.
ExtendedBits two_power_operand(Random& random) {
  const int kind = random.between(0, 99);
  if (kind < 10) {
    const int j = random.between(1, 32);
    const int shift = std::countl_zero(static_cast<std::uint64_t>(j));
    const std::uint64_t point = static_cast<std::uint64_t>(j) << shift;
    const std::uint64_t moved = point + static_cast<std::uint64_t>(random.between(-3, 3));
    return bits(false, bias + 57 - shift, (moved & top) ? moved : point);
  }
  if (kind < 12) return bits(false, bias - 1, top);
  if (kind < 20) return random_normal(random, false, 1, bias - 70);
  if (kind < 25) return bits(false, 0, random.next() >> random.between(0, 63));
  return random_normal(random, false, bias - 70, bias - 2);
}

int check_functions(std::uint64_t seed, long count) {
  Random random(seed);
  long steps = 0;
  long fixed_point = 0;
  long differ = 0;
  const auto compare = [&](const char* what, ExtendedBits a, ExtendedBits b,
                           std::optional<ExtendedBits> fast, ExtendedBits by_mpfr) {
    ++steps;
    if (!fast) return;
    ++fixed_point;
    if (*fast == by_mpfr) return;
    if (++differ <= 20) {
      std::printf("DIFFER %s %04X%016" PRIX64 " %04X%016" PRIX64 ": %04X%016" PRIX64
                  ", MPFR %04X%016" PRIX64 "\n",
                  what, a.sign_exponent, a.significand, b.sign_exponent, b.significand,
                  fast->sign_exponent, fast->significand, by_mpfr.sign_exponent,
                  by_mpfr.significand);
    }
  };
  const auto log_case = [&](ExtendedBits y, ExtendedBits x) {
    compare("ylog2x", y, x, vortano::soft_functions::y_log2_x(y, x), soft::y_log2_x_by_mpfr(y, x));
  };
  const auto two_power_case = [&](ExtendedBits x) {
    compare("twopm1", x, {}, vortano::soft_functions::two_power_minus_one(x),
            soft::two_power_minus_one_by_mpfr(x));
  };
  for (long n = 0; n < count; ++n) {
    const ExtendedBits y = log_factor(random);
    log_case(y, log_base(random));
    two_power_case(two_power_operand(random));
  }
  std::printf("%ld function steps, %ld answered in fixed point, %ld differ\n", steps, fixed_point,
              differ);
  return differ == 0 ? 0 : 1;
}

int check_hard_cases() {
  using namespace vortano::hard_cases;
  int wrong = 0;
  const auto check = [&wrong](const char* what, int row, ExtendedBits result, ExtendedBits expected,
                              bool answered, Route route) {
    const bool right_route = answered == (route == Route::fixed_point);
    if (result == expected && right_route) return;
    ++wrong;
    std::printf("WRONG %s %d: %04X%016" PRIX64 ", expected %04X%016" PRIX64 "%s\n", what, row,
                result.sign_exponent, result.significand, expected.sign_exponent,
                expected.significand, right_route ? "" : "; sent the other way");
  };
  int row = 0;
  for (const Logarithm& c : logarithms) {
    check("ylog2x", row++, soft::y_log2_x(c.y, c.x), c.result,
          vortano::soft_functions::y_log2_x(c.y, c.x).has_value(), c.route);
  }
  row = 0;
  for (const TwoPower& c : two_powers) {
    check("twopm1", row++, soft::two_power_minus_one(c.x), c.result,
          vortano::soft_functions::two_power_minus_one(c.x).has_value(), c.route);
  }
  const auto cases = std::size(logarithms) + std::size(two_powers);
  std::printf("%zu hard cases, %d wrong\n", cases, wrong);
  return wrong == 0 ? 0 : 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  vortano::init_float_environment();
  if (!vortano::float_environment_self_test()) {
    std::fprintf(stderr, "float_probe: the floating-point self-test failed\n");
    return 1;
  }
#if defined(VORTANO_ARITHMETIC_SOFT)
  if (argc == 2 && std::string(argv[1]) == "--hard-cases") return check_hard_cases();
#endif
  if (argc == 4) {
    const std::string mode = argv[1];
    const std::uint64_t seed = std::strtoull(argv[2], nullptr, 10);
    const long count = std::strtol(argv[3], nullptr, 10);
    if (mode == "--sweep") return sweep(seed, count);
#if defined(VORTANO_ARITHMETIC_SOFT)
    if (mode == "--check-functions") return check_functions(seed, count);
#endif
    std::fprintf(stderr,
                 "usage: float_probe [--sweep|--check-functions SEED COUNT | --hard-cases]\n");
    return 2;
  }
  char line[128];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    char operation[8] = {};
    char first[32] = {};
    char second[32] = {};
    const int fields = std::sscanf(line, "%7s %31s %31s", operation, first, second);
    const std::optional<Extended> a = fields >= 2 ? parse_operand(first) : std::nullopt;
    const std::optional<Extended> b = fields >= 3 ? parse_operand(second) : std::nullopt;
    if (fields < 2 || !answer(operation, a, b)) {
      std::fprintf(stderr, "float_probe: not a request: %s", line);
      return 2;
    }
  }
  return 0;
}
