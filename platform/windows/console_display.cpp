#include "platform/windows/console_display.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/code_page_437.h"
#include "platform/windows/console_as_found.h"

namespace vortano::platform {

namespace {

constexpr int standard_columns = 80;
constexpr int standard_rows = 25;
// The cursor's height in hundredths of the cell: the underline is the
// console's usual cursor, a quarter of the cell.
constexpr DWORD underline_size = 25;
constexpr DWORD half_block_size = 50;
constexpr DWORD bell_hertz = 800;
constexpr DWORD bell_milliseconds = 200;

CHAR_INFO char_info_of(Cell cell) {
  CHAR_INFO info{};
  info.Char.UnicodeChar = static_cast<WCHAR>(code_page_437_glyph(cell.character));
  // The PC's attribute byte is the console's: the same colour bits, and
  // bit 7, the blink, a bright background.
  info.Attributes = cell.attribute;
  return info;
}

// A cell of a cleared screen: a blank, light grey on black.
const CHAR_INFO cleared = char_info_of(Cell{});

bool same(const CHAR_INFO& a, const CHAR_INFO& b) {
  return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

// The cursor's size as the scan lines of an eight-line cell, from the
// bottom.
ScanLines scan_lines_of(const CONSOLE_CURSOR_INFO& info) {
  const DWORD size = std::clamp<DWORD>(info.dwSize, 1, 100);
  const auto lines = static_cast<int>((size * 8 + 99) / 100);
  return ScanLines{static_cast<std::uint8_t>(8 - lines), 7};
}

}  // namespace

ConsoleDisplay::ConsoleDisplay(const ConsoleAsFound& console, const TerminalEvents& events)
    : console_(console),
      output_(console.output()),
      model_(standard_columns, standard_rows),
      events_(events) {}

ConsoleDisplay::~ConsoleDisplay() {
  cursor_ = start_cursor_;
  draw_cursor();
  console_.restore_output();
}

DisplayStart ConsoleDisplay::read_start() {
  // Writing the last cell of a row must not move on to the next, nor the
  // last cell of the window scroll it.
  SetConsoleMode(output_, ENABLE_PROCESSED_OUTPUT);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // A console window over a taller buffer is the console's own, and is set
  // to 80 x 25; the buffer keeps its height, and with it what scrolled out
  // of view. A buffer no taller than its window belongs to a terminal
  // (Windows Terminal, wine's console on a Unix terminal), whose size only
  // the terminal sets: the program honours it as it finds it.
  if (GetConsoleScreenBufferInfo(output_, &info) != 0 &&
      info.dwSize.Y > info.srWindow.Bottom - info.srWindow.Top + 1) {
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (columns != standard_columns || rows != standard_rows || info.dwSize.X != standard_columns) {
      const COORD buffer{standard_columns, std::max<SHORT>(info.dwSize.Y, standard_rows)};
      set_console_sizes(output_, buffer, standard_columns, standard_rows);
    }
  }
  read_window();
  if (GetConsoleCursorInfo(output_, &start_cursor_) == 0) start_cursor_ = {underline_size, TRUE};
  cursor_ = start_cursor_;
  shown_cursor_ = start_cursor_;

  DisplayStart start;
  const TextMode mode = text_mode_for(window_columns_, window_rows_);
  start.columns = mode.columns;
  start.rows = mode.rows;
  start.text_mode_usable = mode.as_is;
  model_ = CellGrid(mode.columns, mode.rows);
  if (GetConsoleScreenBufferInfo(output_, &info) != 0) {
    start.cursor_row = info.dwCursorPosition.Y - origin_.Y + 1;
    start.cursor_column = info.dwCursorPosition.X - origin_.X + 1;
  }
  start.cursor_shape = scan_lines_of(start_cursor_);

  // What the window shows now, row by row (the console limits how much one
  // call reads).
  for (int r = 0; r < window_rows_; ++r) {
    CHAR_INFO* row = &picture_[static_cast<std::size_t>(r * window_columns_)];
    SMALL_RECT from{origin_.X, static_cast<SHORT>(origin_.Y + r),
                    static_cast<SHORT>(origin_.X + window_columns_ - 1),
                    static_cast<SHORT>(origin_.Y + r)};
    if (ReadConsoleOutputW(output_, row, COORD{static_cast<SHORT>(window_columns_), 1}, COORD{0, 0},
                           &from) == 0) {
      continue;
    }
    std::copy_n(row, window_columns_, &shown_[static_cast<std::size_t>(r * window_columns_)]);
    row_known_[static_cast<std::size_t>(r)] = true;
  }
  return start;
}

void ConsoleDisplay::read_window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info) != 0) {
    origin_ = COORD{info.srWindow.Left, info.srWindow.Top};
    window_columns_ = std::max(1, info.srWindow.Right - info.srWindow.Left + 1);
    window_rows_ = std::max(1, info.srWindow.Bottom - info.srWindow.Top + 1);
  }
  const auto cells = static_cast<std::size_t>(window_columns_ * window_rows_);
  picture_.assign(cells, cleared);
  shown_.assign(cells, cleared);
  row_known_.assign(static_cast<std::size_t>(window_rows_), false);
}

void ConsoleDisplay::set_text_mode(int columns, int rows) {
  model_ = CellGrid(columns, rows);
  std::fill(picture_.begin(), picture_.end(), cleared);
}

void ConsoleDisplay::write_cells(int row, int column, std::span<const Cell> cells) {
  model_.write(row, column, cells);
  if (row < 1 || row > std::min(model_.rows(), window_rows_)) return;
  const int last =
      std::min({model_.columns(), window_columns_, column + static_cast<int>(cells.size()) - 1});
  for (int c = std::max(column, 1); c <= last; ++c) {
    picture_[static_cast<std::size_t>((row - 1) * window_columns_ + c - 1)] =
        char_info_of(cells[static_cast<std::size_t>(c - column)]);
  }
}

// The window's rows of the model's band, from the model.
void ConsoleDisplay::copy_rows(int top, int bottom) {
  const int columns = std::min(model_.columns(), window_columns_);
  for (int r = std::max(top, 1); r <= std::min({bottom, model_.rows(), window_rows_}); ++r) {
    for (int c = 1; c <= columns; ++c) {
      picture_[static_cast<std::size_t>((r - 1) * window_columns_ + c - 1)] =
          char_info_of(model_.at(r, c));
    }
  }
}

void ConsoleDisplay::scroll_up(int top, int bottom, std::uint8_t attribute) {
  model_.scroll_up(top, bottom, attribute);
  copy_rows(top, bottom);
}

void ConsoleDisplay::blank_rows(int top, int bottom, std::uint8_t attribute) {
  model_.blank(top, bottom, attribute);
  copy_rows(top, bottom);
}

void ConsoleDisplay::place_cursor(int row, int column) {
  cursor_row_ = row;
  cursor_column_ = column;
  cursor_placed_ = true;
  cursor_shown_ = false;
}

void ConsoleDisplay::set_cursor_shape(CursorShape shape) {
  switch (shape) {
    case CursorShape::hidden:
      cursor_.bVisible = FALSE;
      break;
    case CursorShape::underline:
      cursor_ = {underline_size, TRUE};
      break;
    case CursorShape::half_block:
      cursor_ = {half_block_size, TRUE};
      break;
  }
}

void ConsoleDisplay::restore_start_cursor() {
  cursor_ = start_cursor_;
  leaving_ = true;
  update();
}

void ConsoleDisplay::bell() {
  ++bells_;
}

// A resize noted by the keyboard: the window is read again, and all of the
// model drawn afresh at its top-left.
void ConsoleDisplay::update() {
  if (events_.take_new().resizes != 0) {
    read_window();
    copy_rows(1, model_.rows());
    cursor_shown_ = false;
  }
  const Viewport view = choose_viewport(model_.columns(), model_.rows(), window_columns_,
                                        window_rows_, cursor_row_, cursor_column_);
  if (view != view_) cursor_shown_ = false;
  view_ = view;
  if (!view_.at_origin()) copy_view();
  draw_rows();
  draw_cursor();
  for (; bells_ > 0; --bells_) Beep(bell_hertz, bell_milliseconds);
}

Cell ConsoleDisplay::cell(int row, int column) const {
  return model_.at(row, column);
}

void ConsoleDisplay::copy_view() {
  std::fill(picture_.begin(), picture_.end(), cleared);
  for (int r = 1; r <= view_.rows; ++r) {
    for (int c = 1; c <= view_.columns; ++c) {
      picture_[static_cast<std::size_t>((r - 1) * window_columns_ + c - 1)] =
          char_info_of(model_.at(view_.first_row + r - 1, view_.first_column + c - 1));
    }
  }
  if (view_.notice_row == 0 || leaving_) return;
  const std::string notice =
      size_notice(model_.columns(), model_.rows(), window_columns_, window_rows_, view_.columns);
  CHAR_INFO* row = &picture_[static_cast<std::size_t>((view_.notice_row - 1) * window_columns_)];
  for (std::size_t i = 0; i < notice.size(); ++i) {
    // Black on light grey, the PC's reverse video.
    row[i] = char_info_of(Cell{static_cast<std::uint8_t>(notice[i]), 0x70});
  }
}

void ConsoleDisplay::draw_rows() {
  const auto width = static_cast<std::size_t>(window_columns_);
  for (int r = 0; r < window_rows_; ++r) {
    const std::size_t at = static_cast<std::size_t>(r) * width;
    const bool changed = !row_known_[static_cast<std::size_t>(r)] ||
                         !std::equal(&picture_[at], &picture_[at] + width, &shown_[at], same);
    if (!changed) continue;
    SMALL_RECT to{origin_.X, static_cast<SHORT>(origin_.Y + r),
                  static_cast<SHORT>(origin_.X + window_columns_ - 1),
                  static_cast<SHORT>(origin_.Y + r)};
    WriteConsoleOutputW(output_, &picture_[at], COORD{static_cast<SHORT>(window_columns_), 1},
                        COORD{0, 0}, &to);
    std::copy_n(&picture_[at], width, &shown_[at]);
    row_known_[static_cast<std::size_t>(r)] = true;
  }
}

void ConsoleDisplay::draw_cursor() {
  if (cursor_placed_ && !cursor_shown_) {
    // In the window: at its place in view, or as near to it as the window
    // allows.
    const int row = view_.at_origin() ? std::clamp(cursor_row_, 1, window_rows_)
                                      : std::clamp(cursor_row_, view_.first_row, view_.last_row()) -
                                            view_.first_row + 1;
    const int column = view_.at_origin()
                           ? std::clamp(cursor_column_, 1, window_columns_)
                           : std::clamp(cursor_column_, view_.first_column, view_.last_column()) -
                                 view_.first_column + 1;
    const COORD at{static_cast<SHORT>(origin_.X + column - 1),
                   static_cast<SHORT>(origin_.Y + row - 1)};
    SetConsoleCursorPosition(output_, at);
    cursor_shown_ = true;
  }
  if (cursor_.dwSize != shown_cursor_.dwSize || cursor_.bVisible != shown_cursor_.bVisible) {
    SetConsoleCursorInfo(output_, &cursor_);
    shown_cursor_ = cursor_;
  }
}

}  // namespace vortano::platform
