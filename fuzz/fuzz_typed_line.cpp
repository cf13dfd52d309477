// Converting any typed line either gives its values or raises run-time error
// 6 or 13; the values are finite singles without a negative zero, and every
// item ends on its delimiter.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/entry_conversion.h"
#include "console/number_conversion.h"
#include "console/text_conversion.h"
#include "runtime/run_error.h"

namespace {

using namespace vortano;

void check(bool condition) {
  if (!condition) std::abort();
}

template <typename Value>
void check_delimiter(std::string_view line, const ScannedItem<Value>& item) {
  check(item.next <= line.size());
  if (item.next == line.size()) {
    check(!item.delimiter.has_value());
  } else {
    check(item.delimiter == line[item.next]);
  }
}

void check_number(float value) {
  check(std::isfinite(value) && !(value == 0 && std::signbit(value)));
}

// Items one after another, as far as commas lead.
void scan_items(std::string_view line, bool numbers) {
  std::size_t position = 0;
  for (;;) {
    std::optional<char> delimiter;
    std::size_t next = 0;
    if (numbers) {
      try {
        const ScannedItem<float> item = scan_number(line, position);
        check_delimiter(line, item);
        check_number(item.value);
        delimiter = item.delimiter;
        next = item.next;
      } catch (const RunError& error) {
        check(error.number() == 6 || error.number() == 13);
        return;
      }
    } else {
      const ScannedItem<std::string> item = scan_text(line, position);
      check_delimiter(line, item);
      check(item.value.size() <= line.size());
      delimiter = item.delimiter;
      next = item.next;
    }
    if (delimiter != ',') return;
    position = next + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the kinds of the request, one bit an item.
  const std::size_t item_count = 1 + data[0] % 3;
  std::vector<ValueKind> kinds;
  for (std::size_t i = 0; i < item_count; ++i) {
    kinds.push_back((data[0] >> (2 + i)) & 1 ? ValueKind::text : ValueKind::number);
  }
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

  try {
    const auto values = convert_entry(line, kinds);
    if (values) {
      check(values->size() == kinds.size());
      for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == ValueKind::number) check_number(std::get<float>((*values)[i]));
        if (kinds[i] == ValueKind::text) check(std::holds_alternative<std::string>((*values)[i]));
      }
    }
  } catch (const RunError& error) {
    check(error.number() == 6 || error.number() == 13);
  }
  scan_items(line, true);
  scan_items(line, false);
  return 0;
}
