#include "platform/descriptor_terminal/terminal_display.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

#include "platform/write_all.h"

namespace vortano::platform {

namespace {

constexpr int standard_columns = 80;
constexpr int standard_rows = 25;
constexpr std::chrono::milliseconds answer_wait{100};

}  // namespace

TerminalDisplay::TerminalDisplay(int fd, const TerminalParts& terminal, TerminalTraits traits,
                                 TypedAhead* typed_ahead)
    : fd_(fd),
      session_(terminal.session),
      size_(terminal.size),
      cursor_(terminal.cursor),
      leave_(terminal.leave),
      typed_ahead_(typed_ahead),
      traits_(traits),
      renderer_(standard_columns, standard_rows, traits_),
      events_(terminal.events) {}

TerminalDisplay::~TerminalDisplay() {
  // An end that skipped the restoring still leaves the terminal as it was.
  if (renderer_.terminal_altered()) {
    renderer_.restore_cursor();
    draw();
  }
  if (leave_ != nullptr) leave_->set_leave(-1, {});
}

DisplayStart TerminalDisplay::read_start() {
  DisplayStart start;
  const std::optional<TerminalSize> size = size_.size_of(fd_);
  // Without a size to go by, the standard mode, switched to.
  const TextMode mode = size ? text_mode_for(size->columns, size->rows)
                             : TextMode{standard_columns, standard_rows, false};
  start.columns = mode.columns;
  start.rows = mode.rows;
  start.text_mode_usable = mode.as_is;
  renderer_ = TerminalRenderer(start.columns, start.rows, traits_);
  if (size) renderer_.set_terminal_size(size->columns, size->rows);

  if (start.text_mode_usable && cursor_ != nullptr) {
    const CursorQuery query = cursor_->locate(fd_, answer_wait);
    if (query.position) {
      start.cursor_row = std::clamp(query.position->row, 1, start.rows);
      start.cursor_column = std::clamp(query.position->column, 1, start.columns);
    }
    if (typed_ahead_ != nullptr) {
      typed_ahead_->keep(query.typed_before, query.position.has_value());
      typed_ahead_->keep(query.typed_after);
    }
  }
  return start;
}

void TerminalDisplay::set_text_mode(int columns, int rows) {
  renderer_.set_text_mode(columns, rows);
}

void TerminalDisplay::write_cells(int row, int column, std::span<const Cell> cells) {
  renderer_.write_cells(row, column, cells);
}

void TerminalDisplay::scroll_up(int top, int bottom, std::uint8_t attribute) {
  renderer_.scroll_up(top, bottom, attribute);
}

void TerminalDisplay::blank_rows(int top, int bottom, std::uint8_t attribute) {
  renderer_.blank_rows(top, bottom, attribute);
}

void TerminalDisplay::place_cursor(int row, int column) {
  renderer_.place_cursor(row, column);
}

void TerminalDisplay::set_cursor_shape(CursorShape shape) {
  renderer_.set_cursor_shape(shape);
}

void TerminalDisplay::restore_start_cursor() {
  renderer_.restore_cursor();
  update();
}

void TerminalDisplay::bell() {
  renderer_.bell();
}

// A resize or a continue after a stop noted since the last update: the
// terminal's picture is no longer the model's, and all of it is drawn again.
// In the background the terminal is the shell's: nothing is drawn until the
// program is in the foreground again.
void TerminalDisplay::update() {
  if (!session_.in_foreground()) {
    repaint_pending_ = true;
    return;
  }
  const TerminalEventCounts fresh = events_.take_new();
  if (fresh.resizes != 0 || fresh.continues != 0 || repaint_pending_) {
    repaint_pending_ = false;
    repaint();
    return;
  }
  draw();
}

Cell TerminalDisplay::cell(int row, int column) const {
  return renderer_.cell(row, column);
}

void TerminalDisplay::repaint() {
  if (const auto size = size_.size_of(fd_)) renderer_.set_terminal_size(size->columns, size->rows);
  renderer_.repaint();
  draw();
}

void TerminalDisplay::draw() {
  frame_.clear();
  renderer_.render(frame_);
  send(frame_);
  publish_leave();
}

// What a signal that stops or ends the program writes.
void TerminalDisplay::publish_leave() {
  if (leave_ == nullptr) return;
  leave_bytes_.clear();
  renderer_.leave_bytes(leave_bytes_);
  leave_->set_leave(fd_, leave_bytes_);
}

// One write for the whole frame.
void TerminalDisplay::send(std::string_view bytes) {
  write_all(fd_, bytes);
}

}  // namespace vortano::platform
