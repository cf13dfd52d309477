// The text display on a terminal: the screen model is drawn at the
// terminal's top-left, and each update sends what changed in one write.
#pragma once

#include <string>
#include <string_view>

#include "platform/descriptor_terminal/terminal_parts.h"
#include "platform/descriptor_terminal/typed_ahead.h"
#include "platform/terminal_events.h"
#include "platform/terminal_renderer.h"
#include "platform/text_display.h"

namespace vortano::platform {

class TerminalDisplay final : public TextDisplay {
 public:
  // fd is the terminal, open for reading and writing; it stays open. Nothing
  // is drawn while the program is not in the foreground of the session's
  // terminal. When fd is the keyboard's terminal too, what its start-up
  // query reads besides the answer is kept in typed_ahead for the keyboard.
  TerminalDisplay(int fd, const TerminalParts& terminal, TerminalTraits traits,
                  TypedAhead* typed_ahead = nullptr);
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
  void publish_leave();
  void send(std::string_view bytes);

  int fd_;
  const TerminalSession& session_;
  const TerminalSizeSource& size_;
  CursorLocator* cursor_;
  TerminalLeave* leave_;
  TypedAhead* typed_ahead_;
  TerminalTraits traits_;
  TerminalRenderer renderer_;
  std::string frame_;
  std::string leave_bytes_;
  TerminalEventWatch events_;
  bool repaint_pending_ = false;
};

}  // namespace vortano::platform
