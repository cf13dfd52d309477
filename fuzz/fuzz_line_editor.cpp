// Drives the line editor with arbitrary keystrokes, entry after entry, from
// an arbitrary place on the screen. Every entry it returns has at most 255
// characters and no NUL; when it returns, the text window shows exactly that
// line from where the entry began (moved up by any scrolling) with the
// output position after it; with both streams redirected nothing is drawn;
// redirected output gets nothing but bells from the editor. A break ends the
// run as end_on_break, the end of the keys as run-time error 62.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/line_input.h"
#include "platform/keyboard.h"
#include "runtime/run_error.h"
#include "tests/support/memory_display.h"
#include "tests/support/memory_keyboard.h"
#include "tests/support/memory_os.h"

namespace {

using namespace vortano;
using platform::Key;
using platform::KeyId;

void check(bool condition) {
  if (!condition) std::abort();
}

// The data after the set-up bytes, as keystrokes: a byte other than 0 is that
// character; 0 escapes, and the next byte picks a key without a character
// (with one more byte for the keys that carry a number) or a pause, the
// moment at which the editor catches up with the typist.
void feed_keys(platform::MemoryKeyboard& keys, const std::uint8_t* data, std::size_t size) {
  constexpr int key_ids = static_cast<int>(KeyId::other);  // up .. other
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const std::uint8_t byte = next();
    if (byte != 0) {
      keys.press(Key::of_character(byte));
      continue;
    }
    const int choice = next() % (key_ids + 1);
    if (choice == key_ids) {
      keys.pause();
      continue;
    }
    const auto id = static_cast<KeyId>(choice + 1);
    switch (id) {
      case KeyId::function:
      case KeyId::shift_function:
      case KeyId::ctrl_function:
      case KeyId::alt_function:
        keys.press(Key::of(id, static_cast<std::uint8_t>(1 + next() % 12)));
        break;
      case KeyId::alt_letter: {
        const std::uint8_t n = next();
        keys.press(Key::of(id, static_cast<std::uint8_t>((n & 1 ? 'a' : 'A') + n / 2 % 26)));
        break;
      }
      case KeyId::alt_digit:
        keys.press(Key::of(id, static_cast<std::uint8_t>('0' + next() % 10)));
        break;
      case KeyId::alt_minus:
        keys.press(Key::of(id, '-'));
        break;
      case KeyId::alt_equals:
        keys.press(Key::of(id, '='));
        break;
      default:
        keys.press(Key::of(id));
        break;
    }
  }
}

struct Position {
  int row;
  int column;
};

// The text window holds blanks, and the line from `start` on.
void check_window(const platform::MemoryDisplay& display, const ConsoleState& state, Position start,
                  const std::string& line) {
  const int columns = state.screen_columns;
  const int first = (start.row - 1) * columns + (start.column - 1);
  for (int row = state.window_top; row <= state.window_bottom; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const int index = (row - 1) * columns + (column - 1) - first;
      const bool in_line = index >= 0 && index < static_cast<int>(line.size());
      const auto expected = static_cast<std::uint8_t>(in_line ? line[index] : ' ');
      check(display.cell(row, column).character == expected);
    }
  }
}

bool only_bells(const std::string& bytes) {
  return bytes.find_first_not_of('\a') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // The first byte chooses the streams and the width, the next two where
  // each entry begins: any row of the window, any column or beyond the last.
  const bool input_redirected = data[0] & 1;
  const bool output_redirected = data[0] & 2;
  platform::DisplayStart start;
  start.columns = data[0] & 4 ? 40 : 80;
  platform::MemoryDisplay display(start);
  platform::MemoryOs os(!input_redirected, !output_redirected);
  Console console(display, os);
  console.set_redirection(input_redirected, output_redirected);
  console.prepare_console();
  const ConsoleState& state = console.state();
  const int start_row = state.window_top + data[1] % state.window_bottom;
  const int start_column = 1 + data[2] % (state.screen_columns + 1);
  const bool echo = !(input_redirected && output_redirected);

  platform::MemoryKeyboard keys;
  feed_keys(keys, data + 3, size - 3);
  LineInput input(console, keys);
  try {
    for (;;) {
      console.clear_screen();
      console.set_cursor(start_row, start_column);
      os.clear_stdout();
      // An entry that begins beyond the last column begins on the next row.
      Position entry{start_row, start_column};
      if (echo && entry.column > state.screen_columns) entry = {entry.row + 1, 1};
      const int scrolls_before = display.scrolls();

      const std::string line = input.read_entry();

      check(line.size() <= 255 && line.find('\0') == std::string::npos);
      check(only_bells(os.stdout_bytes()));
      if (!echo) {
        check_window(display, state, entry, "");
        check(state.cursor_row == start_row && state.cursor_column == start_column);
        continue;
      }
      entry.row -= display.scrolls() - scrolls_before;
      check(entry.row >= state.window_top);
      check_window(display, state, entry, line);
      const int end = (entry.column - 1) + static_cast<int>(line.size());
      check(state.cursor_row == entry.row + end / state.screen_columns);
      check(state.cursor_column == 1 + end % state.screen_columns);
    }
  } catch (const BreakRequest&) {
  } catch (const RunError& error) {
    check(error.number() == 62);
  }
  return 0;
}
