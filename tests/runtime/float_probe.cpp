// Computes the checked steps and the functions of this build's arithmetic
// for operands read from standard input, one per line, so that two builds'
// answers can be compared (differential.py):
//   add|sub|mul|div A B, sqrt A, store A, pow A B, ln A
// and the backend's own steps of the two functions, unchecked:
//   ylog2x Y X, twopm1 X, rint X, scale X N
// with each operand as 20 hex digits, sign and exponent then significand.
// Each answer is the run-time error number (0 for none) and the result: 20
// hex digits, 8 for a store into a single, "-" after a fault.
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/extended.h"
#include "runtime/float_backend.h"
#include "runtime/float_environment.h"
#include "runtime/run_error.h"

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

}  // namespace

int main() {
  vortano::init_float_environment();
  if (!vortano::float_environment_self_test()) {
    std::fprintf(stderr, "float_probe: the floating-point self-test failed\n");
    return 1;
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
