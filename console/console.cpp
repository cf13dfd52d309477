// The console's screen model: preparation and restoring, colours, clearing,
// the character output with its control codes, wrapping and scrolling, the
// printing of text and number items, the bell and the cursor.
#include "console/console.h"

#include <algorithm>
#include <array>

#include "console/number_display.h"
#include "platform/control_codes.h"
#include "runtime/run_error.h"

namespace vortano {

namespace {

using platform::Cell;

// The underline shape, the bottom scan line of the cell.
constexpr ScanLines underline_scan_lines{7, 7};

// How the display shows a cursor of these scan lines, in the console's shapes.
CursorShape shape_of(ScanLines lines) {
  if (lines.first > lines.last) return CursorShape::hidden;
  return lines.first <= 4 ? CursorShape::half_block : CursorShape::underline;
}

// Advances the output position a row, the position step of a line end.
// Returns true when the row stayed on the window's bottom row, where the
// window has to scroll. The last row of the screen lies below the window and
// counts as its bottom row.
bool advance_row(ConsoleState& state) {
  state.cursor_column = 1;
  if (state.cursor_row >= state.window_bottom) {
    state.cursor_row = state.window_bottom;
    return true;
  }
  ++state.cursor_row;
  return false;
}

std::uint8_t clamp_to(int value, int low, int high) {
  return static_cast<std::uint8_t>(std::clamp(value, low, high));
}

void hide_cursor(platform::TextDisplay& display, ConsoleState& state) {
  if (state.cursor_shape == CursorShape::hidden) return;
  display.set_cursor_shape(CursorShape::hidden);
  state.cursor_shape = CursorShape::hidden;
}

// A full line's waiting position has no cell of its own; the cursor is shown
// on the last column.
void place_displayed_cursor(platform::TextDisplay& display, const ConsoleState& state) {
  display.place_cursor(state.cursor_row, std::min(state.cursor_column, state.screen_columns));
}

void scroll_text_window(platform::TextDisplay& display, const ConsoleState& state) {
  display.scroll_up(state.window_top, state.window_bottom, state.text_attribute);
}

void line_end_on_screen(platform::TextDisplay& display, ConsoleState& state) {
  if (advance_row(state)) scroll_text_window(display, state);
}

// A printable character at the output position; a full line first moves on
// to the next row.
void write_glyph(platform::TextDisplay& display, ConsoleState& state, std::uint8_t c,
                 std::uint8_t attribute) {
  if (state.cursor_column > state.screen_columns) line_end_on_screen(display, state);
  const Cell cell{c, attribute};
  display.write_cells(state.cursor_row, state.cursor_column, std::span<const Cell>(&cell, 1));
  ++state.cursor_column;
}

}  // namespace

Console::Console(platform::TextDisplay& display, platform::OsServices& os)
    : display_(display), os_(os) {}

void Console::set_redirection(bool console_input_redirected, bool console_output_redirected) {
  input_redirected_ = console_input_redirected;
  output_redirected_ = console_output_redirected;
}

void Console::prepare_console() {
  const platform::DisplayStart start = display_.read_start();
  ConsoleState state;
  const platform::TextMode mode = platform::text_mode_for(start.columns, start.rows);
  state.screen_columns = static_cast<std::uint8_t>(mode.columns);
  state.screen_rows = static_cast<std::uint8_t>(mode.rows);
  state.mode_switched = !(mode.as_is && start.text_mode_usable);
  state.window_top = 1;
  state.window_bottom = static_cast<std::uint8_t>(state.screen_rows - 1);
  if (!state.mode_switched) {
    state.cursor_row = clamp_to(start.cursor_row, 1, state.screen_rows);
    state.cursor_column = clamp_to(start.cursor_column, 1, state.screen_columns);
  }
  if (state.cursor_row == state.screen_rows) {
    state.cursor_row = state.window_bottom;
    state.scroll_on_activate = true;
  }
  state.cursor_shape = shape_of(start.cursor_shape);
  state.start_cursor_shape = start.cursor_shape;
  if (start.cursor_shape.first > start.cursor_shape.last) {
    state.start_cursor_shape = underline_scan_lines;
  }
  state_ = state;
}

void Console::activate() {
  if (state_.console_active) return;
  state_.console_active = true;
  if (state_.mode_switched) display_.set_text_mode(state_.screen_columns, state_.screen_rows);
  if (state_.scroll_on_activate) scroll_window();
}

void Console::restore_console() {
  if (!state_.console_active) return;
  if (key_line_shown_) {
    display_.blank_rows(state_.screen_rows, state_.screen_rows, state_.text_attribute);
    key_line_shown_ = false;
  }
  place_displayed_cursor(display_, state_);
  display_.restore_start_cursor();
  state_.cursor_shape = shape_of(state_.start_cursor_shape);
}

void Console::scroll_window() {
  scroll_text_window(display_, state_);
}

void Console::clear_screen() {
  activate();
  hide_cursor(display_, state_);
  // A screen that no output reaches is never seen, and a redirected batch
  // clears it on every pass.
  if (output_to_screen()) {
    display_.blank_rows(state_.window_top, state_.window_bottom, state_.text_attribute);
    if (key_line_shown_) {
      draw_key_line();
    } else {
      display_.blank_rows(state_.screen_rows, state_.screen_rows, state_.text_attribute);
    }
  }
  state_.cursor_row = state_.window_top;
  state_.cursor_column = 1;
  display_.place_cursor(state_.cursor_row, state_.cursor_column);
}

void Console::set_color(int foreground, int background) {
  activate();
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    raise_run_error(ErrorNumber::illegal_function_call);
  }
  state_.foreground = static_cast<std::uint8_t>(foreground);
  state_.background = static_cast<std::uint8_t>(background);
  state_.text_attribute = platform::make_attribute(foreground, background, foreground >= 16);
}

void Console::make_room(std::size_t length) {
  // The 8-bit counters are compared as the console keeps them.
  const int used = output_redirected_ ? static_cast<std::uint8_t>(state_.stream_column - 1)
                                      : state_.cursor_column - 1;
  const int columns = state_.screen_columns;
  const bool fits =
      length < 256 && used <= columns && static_cast<std::size_t>(columns - used) >= length;
  if (!fits && used != 0) next_line();
}

void Console::write_item(std::string_view item) {
  if (output_to_stream()) {
    stream_text(item);
  } else {
    write_item_on_screen(item);
  }
}

void Console::write_item_on_screen(std::string_view item) {
  const bool to_screen = output_to_screen();
  const int room = state_.screen_columns - state_.cursor_column + 1;
  const bool one_run = to_screen && !item.empty() && static_cast<int>(item.size()) <= room &&
                       std::none_of(item.begin(), item.end(), [](char c) {
                         return static_cast<std::uint8_t>(c) < platform::space;
                       });
  if (!one_run) {
    for (const char c : item) put_char(static_cast<std::uint8_t>(c));
    return;
  }
  activate();
  hide_cursor(display_, state_);
  std::array<Cell, 256> cells;
  std::transform(item.begin(), item.end(), cells.begin(), [this](char c) {
    return Cell{static_cast<std::uint8_t>(c), state_.text_attribute};
  });
  display_.write_cells(state_.cursor_row, state_.cursor_column,
                       std::span<const Cell>(cells.data(), item.size()));
  state_.cursor_column = static_cast<std::uint8_t>(state_.cursor_column + item.size());
}

void Console::print_text(std::string_view text) {
  make_room(text.size());
  write_item(text);
}

void Console::print_text_line(std::string_view text) {
  print_text(text);
  next_line();
}

void Console::print_number(float value) {
  NumberText item = number_text(value);
  item.put(' ');
  make_room(item.size());
  write_item(item.view());
}

void Console::print_number_line(float value) {
  print_number(value);
  next_line();
}

void Console::beep() {
  if (output_redirected_) {
    os_.write_stdout("\a");
  } else {
    display_.bell();
  }
}

bool Console::output_to_stream() const {
  return output_redirected_ && !editing_echo_;
}

// Output that does not go to standard output reaches the screen, except a
// line's echo when neither stream is the console.
bool Console::output_to_screen() const {
  return !output_redirected_ || !input_redirected_;
}

void Console::put_char(std::uint8_t c) {
  if (output_to_stream()) {
    stream_byte(c);
  } else if (output_to_screen()) {
    screen_char(c);
  }
}

// Redirected output of a whole item: its runs of plain bytes each in one
// write, which copies each byte once; the stream controls one by one.
void Console::stream_text(std::string_view text) {
  while (!text.empty()) {
    const std::size_t run = os_.write_plain_stdout(text);
    // The 8-bit counter wraps as it does byte by byte.
    state_.stream_column = static_cast<std::uint8_t>(state_.stream_column + run);
    if (run == text.size()) return;
    stream_byte(static_cast<std::uint8_t>(text[run]));
    text.remove_prefix(run + 1);
  }
}

// The same bytes as put_char of each: a run of cells gives the same screen.
void Console::put_text(std::string_view text) {
  write_item(text);
}

void Console::stream_byte(std::uint8_t c) {
  using namespace platform;
  std::uint8_t& column = state_.stream_column;
  switch (c) {
    case null_character:
      return;
    case line_feed:
    case carriage_return:
      os_.write_stdout("\r\n");
      column = 1;
      return;
    default:
      break;
  }
  const char byte = static_cast<char>(c);
  os_.write_stdout(std::string_view(&byte, 1));
  if (c == tab) {
    column = static_cast<std::uint8_t>((column - 1) / 8 * 8 + 9);
  } else if (c == vertical_tab || c == form_feed) {
    column = 1;
  } else {
    ++column;
  }
}

void Console::screen_char(std::uint8_t c) {
  activate();
  hide_cursor(display_, state_);
  ConsoleState& s = state_;
  using namespace platform;
  switch (c) {
    case bell:
      beep();
      return;
    case tab:
      do {
        write_glyph(display_, s, space, s.text_attribute);
      } while ((s.cursor_column - 1) % 8 != 0);
      return;
    case line_feed:
    case carriage_return:
      line_end_on_screen(display_, s);
      return;
    case vertical_tab:
      s.cursor_row = s.window_top;
      s.cursor_column = 1;
      return;
    case form_feed:
      clear_screen();
      return;
    case cursor_right:
      if (s.cursor_column < s.screen_columns) {
        ++s.cursor_column;
      } else if (s.cursor_row < s.window_bottom) {
        ++s.cursor_row;
        s.cursor_column = 1;
      }
      return;
    case cursor_left:
      if (s.cursor_column > 1) {
        --s.cursor_column;
      } else if (s.cursor_row > s.window_top) {
        --s.cursor_row;
        s.cursor_column = s.screen_columns;
      }
      return;
    case cursor_up:
      if (s.cursor_row > s.window_top) --s.cursor_row;
      return;
    case cursor_down:
      if (s.cursor_row < s.window_bottom) ++s.cursor_row;
      return;
    default:
      write_glyph(display_, s, c, s.text_attribute);
  }
}

void Console::next_line() {
  put_char(platform::carriage_return);
}

void Console::set_cursor(int row, int column) {
  activate();
  state_.cursor_row = clamp_to(row, 1, state_.screen_rows);
  state_.cursor_column = clamp_to(column, 1, state_.screen_columns + 1);
  if (state_.cursor_shape != CursorShape::hidden) place_displayed_cursor(display_, state_);
}

void Console::set_cursor_shape(CursorShape shape) {
  activate();
  state_.cursor_shape = shape;
  if (shape != CursorShape::hidden) place_displayed_cursor(display_, state_);
  display_.set_cursor_shape(shape);
}

void Console::write_system_output(std::string_view bytes) {
  if (output_redirected_) {
    os_.write_stdout(bytes);
    return;
  }
  activate();
  hide_cursor(display_, state_);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      line_end_on_screen(display_, state_);
      continue;
    }
    if (state_.cursor_column > state_.screen_columns) line_end_on_screen(display_, state_);
    const std::uint8_t kept = display_.cell(state_.cursor_row, state_.cursor_column).attribute;
    write_glyph(display_, state_, static_cast<std::uint8_t>(c), kept);
  }
  // Once per report, not per character: a display too small for the whole
  // screen shows the part where output stands, the return prompt's included.
  place_displayed_cursor(display_, state_);
}

void Console::show_output_now() {
  display_.update();
  flush_output();
  last_display_update_ = last_flush_;
}

// Keys typed ahead never make the program wait, and the screen and standard
// output wait with them: drawn for every key, a paste would take as long as
// drawing each of its keys. An input that never blocks still gets them
// brought up to date every so often. The clock is read only every few keys:
// each key comes through here.
void Console::show_output_when_due() {
  if (++updates_since_clock_read_ < updates_between_clock_reads) return;
  updates_since_clock_read_ = 0;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_display_update_ >= longest_display_delay) {
    display_.update();
    last_display_update_ = now;
  }
  if (now - last_flush_ >= longest_output_delay) flush_output();
}

void Console::flush_output() {
  os_.flush_stdout();
  updates_since_clock_read_ = 0;
  last_flush_ = std::chrono::steady_clock::now();
}

std::optional<platform::Key> wait_for_key(Console& console, platform::Keyboard& keyboard) {
  for (;;) {
    const platform::KeyWait wait = keyboard.wait_key();
    if (wait.end == platform::KeyWait::End::key) return wait.key;
    if (wait.end == platform::KeyWait::End::input_ended) return std::nullopt;
    console.show_output_now();
  }
}

}  // namespace vortano
