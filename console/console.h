// The console: the screen model with its output operations, the number
// display's printing, the bell and the cursor. Line input (line_input.h)
// writes through put_char and places the cursor with set_cursor.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console_state.h"
#include "platform/keyboard.h"
#include "platform/os_services.h"
#include "platform/text_display.h"

namespace vortano {

class Console {
 public:
  Console(platform::TextDisplay& display, platform::OsServices& os);

  // Set by the start-up steps, before prepare_console.
  void set_redirection(bool console_input_redirected, bool console_output_redirected);
  bool console_input_redirected() const { return input_redirected_; }
  bool console_output_redirected() const { return output_redirected_; }

  void prepare_console();
  void restore_console();

  // Operations of the calculator.
  void clear_screen();
  void set_color(int foreground, int background);
  void print_text(std::string_view text);
  void print_text_line(std::string_view text);
  void print_number(float value);
  void print_number_line(float value);
  void beep();

  // Services for line input and the program end.
  void put_char(std::uint8_t c);
  // put_char for each byte of text.
  void put_text(std::string_view text);
  void next_line();
  void set_cursor(int row, int column);
  void set_cursor_shape(CursorShape shape);

  // While line input edits a line, its echo goes to the screen even when
  // standard output is redirected, as long as standard input is the console;
  // with both redirected it goes nowhere.
  void set_editing_echo(bool editing) { editing_echo_ = editing; }

  // Output through the operating system (error report, return prompt, break
  // text): to standard output when it is redirected, otherwise into the
  // screen at the output position, each cell keeping its colours. A CR LF
  // pair is one line break.
  void write_system_output(std::string_view bytes);

  // The function-key line on the last row.
  void toggle_key_line();
  void draw_key_line();

  // Brings the display and standard output up to date; done before the
  // program blocks for input and before it ends.
  void show_output_now();
  // For a key already typed: the program does not block, and takes every
  // key typed ahead before it shows them. The display waits for at most
  // longest_display_delay, standard output for longest_output_delay.
  void show_output_when_due();
  static constexpr std::chrono::milliseconds longest_display_delay{50};
  static constexpr std::chrono::milliseconds longest_output_delay{100};

  const ConsoleState& state() const { return state_; }

 private:
  void activate();
  bool output_to_stream() const;
  bool output_to_screen() const;
  void stream_text(std::string_view text);
  void stream_byte(std::uint8_t c);
  void screen_char(std::uint8_t c);
  void make_room(std::size_t length);
  void write_item(std::string_view item);
  // Out of line with its buffer of cells, so that redirected output stays short.
  [[gnu::noinline]] void write_item_on_screen(std::string_view item);
  void scroll_window();
  void flush_output();

  static constexpr int updates_between_clock_reads = 32;

  platform::TextDisplay& display_;
  platform::OsServices& os_;
  ConsoleState state_;
  bool input_redirected_ = false;
  bool output_redirected_ = false;
  bool editing_echo_ = false;
  bool key_line_shown_ = false;
  int updates_since_clock_read_ = 0;
  std::chrono::steady_clock::time_point last_display_update_{};
  std::chrono::steady_clock::time_point last_flush_{};
};

// Waits for the next keystroke, or nothing once the input has ended. A
// terminal event noted meanwhile (a resize, a continue after a stop) has the
// screen drawn again, and the wait goes on.
std::optional<platform::Key> wait_for_key(Console& console, platform::Keyboard& keyboard);

}  // namespace vortano
