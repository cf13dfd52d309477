#include "console/number_conversion.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "runtime/run_error.h"

namespace vortano {

namespace {

// Digits beyond these are dropped without rounding.
constexpr std::size_t max_significant_digits = 18;
// Exponent digits beyond this magnitude cannot change the outcome.
constexpr long long exponent_limit = 1'000'000;

// The smallest double that rounds to infinity as a single: the largest single
// plus half a unit in its last place (the tie goes to the even infinity).
constexpr double single_overflow_threshold = 0x1.ffffffp+127;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_blank(char c) {
  return c == ' ';
}

bool is_type_suffix(char c) {
  return c == '!' || c == '#' || c == '%' || c == '&';
}

bool in_range(long long value, char suffix) {
  if (suffix == '%') return value >= -32768 && value <= 32767;
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

class Reader {
 public:
  Reader(std::string_view line, std::size_t position) : line_(line), position_(position) {}

  bool at_end() const { return position_ >= line_.size(); }
  char peek() const { return at_end() ? '\0' : line_[position_]; }
  void advance() { ++position_; }
  void skip_blanks() {
    while (!at_end() && is_blank(line_[position_])) ++position_;
  }
  // The next character of the decimal form, inside which blanks do not count.
  char peek_past_blanks() {
    skip_blanks();
    return peek();
  }
  bool take(char c) {
    if (at_end() || line_[position_] != c) return false;
    ++position_;
    return true;
  }

  template <typename Value>
  ScannedItem<Value> finish(Value value) {
    skip_blanks();
    ScannedItem<Value> item{value, position_, std::nullopt};
    if (!at_end()) item.delimiter = line_[position_];
    return item;
  }

 private:
  std::string_view line_;
  std::size_t position_;
};

// A decimal number as written: its significant digits, the power of ten they
// are scaled by, and what else was typed.
struct DecimalNumber {
  bool negative = false;
  std::string digits;  // without leading zeros, at most 18
  long long scale = 0;
  bool has_point = false;
  bool has_exponent = false;
  char suffix = '\0';
};

DecimalNumber read_decimal(Reader& reader) {
  DecimalNumber number;
  const char sign = reader.peek_past_blanks();
  if (sign == '+' || sign == '-') {
    number.negative = sign == '-';
    reader.advance();
  }
  for (;;) {
    const char c = reader.peek_past_blanks();
    if (c == '.' && !number.has_point) {
      number.has_point = true;
    } else if (is_digit(c)) {
      const bool leading_zero = number.digits.empty() && c == '0';
      if (number.has_point) {
        if (leading_zero) {
          --number.scale;
        } else if (number.digits.size() < max_significant_digits) {
          number.digits.push_back(c);
          --number.scale;
        }
      } else if (!leading_zero) {
        if (number.digits.size() < max_significant_digits) {
          number.digits.push_back(c);
        } else {
          ++number.scale;  // a dropped digit before the point still counts
        }
      }
    } else {
      break;
    }
    reader.advance();
  }
  const char letter = reader.peek_past_blanks();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    number.has_exponent = true;
    reader.advance();
    bool negative_exponent = false;
    const char exponent_sign = reader.peek_past_blanks();
    if (exponent_sign == '+' || exponent_sign == '-') {
      negative_exponent = exponent_sign == '-';
      reader.advance();
    }
    long long exponent = 0;
    while (is_digit(reader.peek_past_blanks())) {
      if (exponent < exponent_limit) exponent = exponent * 10 + (reader.peek() - '0');
      reader.advance();
    }
    number.scale += negative_exponent ? -exponent : exponent;
  }
  if (is_type_suffix(reader.peek_past_blanks())) {
    number.suffix = reader.peek();
    reader.advance();
  }
  return number;
}

// "%" and "&" need an integer written without point and exponent, in range.
void check_integer_suffix(const DecimalNumber& number) {
  if (number.suffix != '%' && number.suffix != '&') return;
  if (number.has_point || number.has_exponent) raise_run_error(ErrorNumber::type_mismatch);
  long long magnitude = 0;
  if (!number.digits.empty()) {
    // Eleven digits are beyond both ranges whatever they are.
    if (static_cast<long long>(number.digits.size()) + number.scale > 10) {
      raise_run_error(ErrorNumber::type_mismatch);
    }
    for (char digit : number.digits) magnitude = magnitude * 10 + (digit - '0');
    for (long long i = 0; i < number.scale; ++i) magnitude *= 10;
  }
  if (!in_range(number.negative ? -magnitude : magnitude, number.suffix)) {
    raise_run_error(ErrorNumber::type_mismatch);
  }
}

// Rounds the digits to the nearest double, then that to the nearest single.
float decimal_value(const DecimalNumber& number) {
  if (number.digits.empty()) return 0.0f;
  const long long first_digit_exponent =
      static_cast<long long>(number.digits.size()) - 1 + number.scale;
  if (first_digit_exponent >= 39) raise_run_error(ErrorNumber::overflow);
  // Below 1E-46, less than half the smallest subnormal single.
  if (first_digit_exponent <= -47) return 0.0f;

  // Rounded to nearest, the run's rounding mode. strtod rather than
  // std::from_chars, which libc++ has for floating types only from version 20
  // on (the WebAssembly build's is 19); with no decimal point in the text,
  // the locale plays no part.
  const std::string text = number.digits + 'e' + std::to_string(number.scale);
  const double magnitude = std::strtod(text.c_str(), nullptr);
  if (magnitude >= single_overflow_threshold) raise_run_error(ErrorNumber::overflow);
  const float value = static_cast<float>(magnitude);
  if (value == 0.0f) return 0.0f;  // never a negative zero
  return number.negative ? -value : value;
}

ScannedItem<float> scan_decimal(Reader& reader) {
  const DecimalNumber number = read_decimal(reader);
  check_integer_suffix(number);
  return reader.finish(decimal_value(number));
}

int digit_value(char c, int radix) {
  int value = radix;
  if (is_digit(c)) value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < radix ? value : -1;
}

// &H, &O or & followed by octal digits, with no blank inside.
ScannedItem<float> scan_radix(Reader& reader) {
  reader.advance();  // the "&"
  int radix = 8;
  if (reader.take('H') || reader.take('h')) {
    radix = 16;
  } else if (!reader.take('O')) {
    reader.take('o');
  }
  bool negative = false;
  if (reader.take('-')) {
    negative = true;
  } else {
    reader.take('+');
  }
  // A digit that would need a 33rd bit ends the number: it then stands as
  // text after the value and makes the entry invalid.
  std::uint64_t digits = 0;
  while (!reader.at_end()) {
    const int digit = digit_value(reader.peek(), radix);
    if (digit < 0) break;
    const std::uint64_t next =
        digits * static_cast<std::uint64_t>(radix) + static_cast<unsigned>(digit);
    if (next > std::numeric_limits<std::uint32_t>::max()) break;
    digits = next;
    reader.advance();
  }
  char suffix = '\0';
  if (is_type_suffix(reader.peek())) {
    suffix = reader.peek();
    reader.advance();
  }

  const auto pattern = static_cast<std::uint32_t>(negative ? 0u - digits : digits);
  const long long value = pattern <= 0xFFFF && suffix != '&' ? static_cast<std::int16_t>(pattern)
                                                             : static_cast<std::int32_t>(pattern);
  const long long signed_digits =
      negative ? -static_cast<long long>(digits) : static_cast<long long>(digits);
  if ((suffix == '%' && !in_range(value, '%')) ||
      (suffix == '&' && !in_range(signed_digits, '&'))) {
    raise_run_error(ErrorNumber::type_mismatch);
  }
  return reader.finish(static_cast<float>(value));
}

}  // namespace

ScannedItem<float> scan_number(std::string_view line, std::size_t position) {
  Reader reader(line, std::min(position, line.size()));
  reader.skip_blanks();
  if (reader.peek() == '&') return scan_radix(reader);
  return scan_decimal(reader);
}

}  // namespace vortano
