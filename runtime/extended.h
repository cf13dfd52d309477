// Extended-precision arithmetic with the program's fault rules: every add,
// subtract, multiply, divide and square root, and every store into a single,
// tests the floating-point flags that step raised and turns a fault into a
// RunError (5, 6 or 11).
#pragma once

namespace vortano {

class Extended {
 public:
  Extended() = default;
  // A single converts to extended exactly.
  Extended(float value) : value_(value) {}  // NOLINT(google-explicit-constructor)
  static Extended from_long_double(long double value) {
    Extended x;
    x.value_ = value;
    return x;
  }

  long double value() const { return value_; }

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);

 private:
  long double value_ = 0.0L;
};

// Rounds to single (to nearest, ties to even); an overflow raises RunError 6.
float store_single(Extended value);

Extended square_root(Extended x);
Extended power(Extended base, Extended exponent);
Extended natural_log(Extended x);

}  // namespace vortano
