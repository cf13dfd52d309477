// Prompted line input: the "? " mark, the on-screen line editor, the
// conversion of what was typed and the re-entry of bad entries.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/entry_conversion.h"
#include "platform/keyboard.h"

namespace vortano {

struct InputRequest {
  std::string prompt;
  bool question_mark = true;
  bool new_line = true;
  std::vector<ValueKind> kinds;
};

class LineInput {
 public:
  LineInput(Console& console, platform::Keyboard& keyboard);

  float input_number();
  std::string input_text();
  std::vector<InputValue> input_values(const InputRequest& request);
  std::string read_entry();

 private:
  Console& console_;
  platform::Keyboard& keyboard_;
};

}  // namespace vortano
