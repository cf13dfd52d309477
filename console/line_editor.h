// The on-screen line editor: reads keystrokes until Enter and keeps the
// screen equal to the line being edited, drawing through the console at its
// output position in the current colours.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/keyboard.h"

namespace vortano {

// The state of the line being edited.
struct EntryLine {
  static constexpr std::size_t max_length = 255;
  static constexpr std::size_t max_pending = 16;

  std::string text;        // the characters typed so far; never a NUL
  std::size_t cursor = 0;  // index under the cursor; length() is after the last
  bool insert_mode = false;
  std::string pending;  // typed but not yet put into the line
  bool done = false;

  std::size_t length() const { return text.size(); }
};

class LineEditor {
 public:
  LineEditor(Console& console, platform::Keyboard& keyboard);

  // Edits a fresh line until Enter and returns it. A break key ends the
  // program (end_on_break); the end of the input before Enter raises
  // RunError 62.
  std::string read_entry();

 private:
  // An editing action: the keys bound to it, what it does to the
  // characters typed ahead, whether it keeps insert mode, and its function.
  // The editor's one table (line_editor.cpp) holds each action once.
  struct Action;
  static const Action& action_for(platform::Key key);

  void show_output(bool typed_ahead);
  std::optional<platform::Key> next_key(bool typed_ahead);
  // The characters the keyboard holds already, typed as one run; false when
  // it holds none.
  bool type_held_characters();
  void handle(platform::Key key);

  // The actions' functions.
  void finish_line();
  void erase_line();
  void erase_left();
  void delete_under_cursor();
  void toggle_insert_mode();
  void cursor_left();
  void cursor_right();
  void cursor_home();
  void cursor_end();
  void cursor_word_left();
  void cursor_word_right();
  void erase_to_end();
  void type_tab();
  void toggle_key_line();
  void beep();

  // Editing.
  void put_pending();
  void put_into_line(std::string_view characters);
  void move_cursor(std::size_t index);
  void delete_character(std::size_t index);
  void erase_from(std::size_t index);
  std::size_t word_start_left() const;
  std::size_t word_start_right() const;
  [[noreturn]] void interrupt();
  [[noreturn]] void end_of_input();

  // Display. The entry's place on the screen is not stored: the editor knows
  // which index of the line the output position stands on and moves it
  // relative to where it is.
  void redraw_from(std::size_t index, std::size_t old_length);
  void show_at(std::size_t index);
  void draw(char c);
  void step_left();
  void settle();
  char shown_character(std::size_t index) const;

  Console& console_;
  platform::Keyboard& keyboard_;
  EntryLine line_;
  std::size_t shown_at_ = 0;
  // With both standard streams redirected the echo reaches no screen, and the
  // editor leaves the output position alone.
  bool echo_;
};

}  // namespace vortano
