// The text display on a terminal: the screen model is drawn at the
// terminal's top-left, and each update sends what changed in one write.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal_events.h"
#include "platform/terminal_renderer.h"
#include "platform/text_display.h"

namespace vortano::platform {

class TerminalDisplay final : public TextDisplay {
 public:
  // fd is the terminal, open for reading and writing; it stays open.
  TerminalDisplay(int fd, TerminalTraits traits);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  DisplayStart read_start() override;
  void set_text_mode(int columns, int rows) override;
  void write_cells(int row, int column, std::span<const Cell> cells) override;
  void scroll_up(int top, int bottom, std::uint8_t attribute) override;
  void blank_rows(int top, int bottom, std::uint8_t attribute) override;
  void place_cursor(int row, int column) override;
  void set_cursor_shape(CursorShape shape) override;
  // A terminal offers no scan lines: its own default shape stands for the
  // shape the program found.
  void restore_start_cursor() override;
  void bell() override;
  void update() override;
  Cell cell(int row, int column) const override;

 private:
  // The terminal was resized or continued after a stop.
  void repaint();
  void draw();
  void send(std::string_view bytes);

  int fd_;
  TerminalTraits traits_;
  TerminalRenderer renderer_;
  std::string frame_;
  TerminalEventWatch events_;
};

}  // namespace vortano::platform
