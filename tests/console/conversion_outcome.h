// What converting a typed line gives: values, an invalid entry, or the
// run-time error raised while an item was converted.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/entry_conversion.h"
#include "runtime/run_error.h"

namespace vortano::testing {

// Comparing two variants needs an equality for every alternative. This one holds no data, so two
// of them are always equal.
struct Invalid {
  friend bool operator==(Invalid, Invalid) = default;
};
struct ErrorNumber {
  int number;
  friend bool operator==(ErrorNumber, ErrorNumber) = default;
};
// A single compared bit for bit, so that 0 and -0 differ.
struct Bits {
  float value;
  // The float comparison would take 0 and -0 as equal and a NaN as unequal even to itself.
  friend bool operator==(Bits a, Bits b) {
    return std::bit_cast<std::uint32_t>(a.value) == std::bit_cast<std::uint32_t>(b.value);
  }
};

using Outcome = std::variant<Bits, std::string, Invalid, ErrorNumber>;

// Converts the line as an entry of exactly one item and folds the three ways it can end into one
// comparable value: an empty result is Invalid, a RunError becomes its number. Other exceptions
// pass through to the test.
inline Outcome convert_one(std::string_view line, ValueKind kind) {
  const ValueKind kinds[] = {kind};
  try {
    const auto values = convert_entry(line, kinds);
    if (!values) return Invalid{};
    if (kind == ValueKind::number) return Bits{std::get<float>(values->front())};
    return std::get<std::string>(values->front());
  } catch (const RunError& error) {
    return ErrorNumber{error.number()};
  }
}

// GoogleTest finds this by argument lookup, since the variant names types of this namespace. The
// hex bits tell 0 from -0 in a failure message.
inline void PrintTo(const Outcome& outcome, std::ostream* os) {
  if (const auto* bits = std::get_if<Bits>(&outcome)) {
    *os << "value " << bits->value << " (0x" << std::hex
        << std::bit_cast<std::uint32_t>(bits->value) << std::dec << ")";
  } else if (const auto* text = std::get_if<std::string>(&outcome)) {
    *os << "text \"" << *text << "\"";
  } else if (std::holds_alternative<Invalid>(outcome)) {
    *os << "invalid entry";
  } else {
    *os << "run-time error " << std::get<ErrorNumber>(outcome).number;
  }
}

}  // namespace vortano::testing
