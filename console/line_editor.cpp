#include "console/line_editor.h"

#include <algorithm>

#include "platform/control_codes.h"
#include "runtime/run_error.h"

namespace vortano {

using platform::Key;
using platform::KeyId;

enum class EditAction {
  type,  // a character for the line
  enter,
  erase_line,
  backspace,
  delete_under,
  toggle_insert,
  left,
  right,
  home,
  end,
  word_left,
  word_right,
  erase_to_end,
  tab,
  toggle_key_line,
  interrupt,
  beep,  // keeps insert mode
  // The three that leave the line alone, each apart for what it does
  // besides: a discarded character is as if no key had been pressed (the
  // characters typed ahead around it stay one batch); the line feed
  // switches insert mode off; an ignored key keeps it, with no beep.
  discard,
  insert_off,
  ignore,
};

namespace {

constexpr std::uint8_t discarded_character = 253;

using Action = EditAction;

Action character_action(std::uint8_t c) {
  using namespace platform;
  switch (c) {
    case null_character:
    case discarded_character:
      return Action::discard;
    case carriage_return:
      return Action::enter;
    case escape:
    case ctrl('U'):
      return Action::erase_line;
    case backspace:
      return Action::backspace;
    case ctrl('R'):
      return Action::toggle_insert;
    case cursor_left:
      return Action::left;
    case cursor_right:
      return Action::right;
    case ctrl('K'):
      return Action::home;
    case ctrl('N'):
      return Action::end;
    case ctrl('B'):
      return Action::word_left;
    case ctrl('F'):
      return Action::word_right;
    case ctrl('E'):
      return Action::erase_to_end;
    case tab:
      return Action::tab;
    case ctrl('T'):
      return Action::toggle_key_line;
    case ctrl('C'):
      return Action::interrupt;
    case line_feed:
      return Action::insert_off;
    case bell:
    case form_feed:
    case cursor_up:
    case cursor_down:
      return Action::beep;
    default:
      return Action::type;
  }
}

Action key_action(const Key& key) {
  switch (key.id) {
    case KeyId::character:
      return character_action(key.character);
    case KeyId::left:
      return Action::left;
    case KeyId::right:
      return Action::right;
    case KeyId::home:
      return Action::home;
    case KeyId::end:
      return Action::end;
    case KeyId::insert:
      return Action::toggle_insert;
    case KeyId::del:
      return Action::delete_under;
    case KeyId::ctrl_left:
      return Action::word_left;
    case KeyId::ctrl_right:
      return Action::word_right;
    case KeyId::ctrl_end:
      return Action::erase_to_end;
    case KeyId::function:
      return Action::ignore;
    case KeyId::up:
    case KeyId::down:
    case KeyId::ctrl_home:
    case KeyId::ctrl_page_down:
    case KeyId::page_up:
    case KeyId::page_down:
    case KeyId::ctrl_page_up:
    case KeyId::shift_function:
    case KeyId::ctrl_function:
    case KeyId::alt_function:
    case KeyId::alt_letter:
    case KeyId::alt_digit:
    case KeyId::alt_minus:
    case KeyId::alt_equals:
    case KeyId::shift_tab:
    case KeyId::ctrl_print_screen:
    case KeyId::ctrl_2:
      return Action::beep;
    case KeyId::ctrl_up:
    case KeyId::ctrl_down:
    case KeyId::other:
      return Action::ignore;
  }
  return Action::ignore;
}

bool keeps_insert_mode(Action action) {
  switch (action) {
    case Action::backspace:
    case Action::delete_under:
    case Action::toggle_insert:
    case Action::tab:
    case Action::toggle_key_line:
    case Action::beep:
    case Action::ignore:
      return true;
    case Action::type:
    case Action::discard:
    case Action::enter:
    case Action::erase_line:
    case Action::left:
    case Action::right:
    case Action::home:
    case Action::end:
    case Action::word_left:
    case Action::word_right:
    case Action::erase_to_end:
    case Action::interrupt:
    case Action::insert_off:
      return false;
  }
  return false;
}

bool is_word_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The console's echo goes to the screen for as long as a line is edited,
// whichever way the editor is left.
class EditingEcho {
 public:
  explicit EditingEcho(Console& console) : console_(console) { console_.set_editing_echo(true); }
  ~EditingEcho() { console_.set_editing_echo(false); }
  EditingEcho(const EditingEcho&) = delete;
  EditingEcho& operator=(const EditingEcho&) = delete;

 private:
  Console& console_;
};

}  // namespace

LineEditor::LineEditor(Console& console, platform::Keyboard& keyboard)
    : console_(console),
      keyboard_(keyboard),
      echo_(!(console.console_input_redirected() && console.console_output_redirected())) {}

std::string LineEditor::read_entry() {
  line_ = EntryLine{};
  shown_at_ = 0;
  const EditingEcho editing(console_);
  settle();
  while (!line_.done) {
    const bool typed_ahead = keyboard_.key_waiting();
    if (!typed_ahead) put_pending();
    const std::optional<Key> key = next_key(typed_ahead);
    if (!key) end_of_input();
    handle(*key);
  }
  return line_.text;
}

// The cursor is visible only while a key is awaited, in the shape of the mode.
// The screen and standard output wait while keys are typed ahead, as a
// redirected input always is: brought up to date before every key, a paste
// would cost a render per key, and standard output a write per line.
std::optional<Key> LineEditor::next_key(bool typed_ahead) {
  console_.set_cursor_shape(line_.insert_mode ? CursorShape::half_block : CursorShape::underline);
  if (typed_ahead) {
    console_.show_output_when_due();
  } else {
    console_.show_output_now();
  }
  std::optional<Key> key = wait_for_key(console_, keyboard_);
  console_.set_cursor_shape(CursorShape::hidden);
  return key;
}

void LineEditor::handle(Key key) {
  const Action action = key_action(key);
  if (action == Action::discard) return;
  if (action == Action::type) {
    if (line_.pending.size() == EntryLine::max_pending) put_pending();
    line_.pending.push_back(static_cast<char>(key.character));
    return;
  }
  put_pending();
  if (!keeps_insert_mode(action)) line_.insert_mode = false;
  act(action);
}

// Typing and the keys that do nothing to the line have done all they do by
// the time an action is taken (handle).
void LineEditor::act(EditAction action) {
  switch (action) {
    case Action::enter:
      return finish_line();
    case Action::erase_line:
      return erase_line();
    case Action::backspace:
      return erase_left();
    case Action::delete_under:
      return delete_under_cursor();
    case Action::toggle_insert:
      return toggle_insert_mode();
    case Action::left:
      return cursor_left();
    case Action::right:
      return cursor_right();
    case Action::home:
      return move_cursor(0);
    case Action::end:
      return move_cursor(line_.length());
    case Action::word_left:
      return move_cursor(word_left());
    case Action::word_right:
      return move_cursor(word_right());
    case Action::erase_to_end:
      return erase_from(line_.cursor);
    case Action::tab:
      return type_tab();
    case Action::toggle_key_line:
      return console_.toggle_key_line();
    case Action::beep:
      return console_.beep();
    case Action::interrupt:
      return interrupt();
    case Action::type:
    case Action::discard:
    case Action::insert_off:
    case Action::ignore:
      return;
  }
}

// --- Editing ---

void LineEditor::finish_line() {
  move_cursor(line_.length());
  line_.done = true;
}

void LineEditor::erase_line() {
  line_.cursor = 0;
  erase_from(0);
}

// At the start of the line the character under the cursor goes.
void LineEditor::erase_left() {
  if (line_.cursor > 0) {
    --line_.cursor;
    delete_character(line_.cursor);
  } else if (line_.length() > 0) {
    delete_character(0);
  }
}

void LineEditor::delete_under_cursor() {
  if (line_.cursor < line_.length()) delete_character(line_.cursor);
}

void LineEditor::toggle_insert_mode() {
  line_.insert_mode = !line_.insert_mode;
}

void LineEditor::cursor_left() {
  if (line_.cursor > 0) move_cursor(line_.cursor - 1);
}

// Past the end of the line the cursor moves on over a blank it types.
void LineEditor::cursor_right() {
  if (line_.cursor < line_.length()) {
    move_cursor(line_.cursor + 1);
  } else {
    line_.pending.push_back(' ');
  }
}

// Blanks to the next multiple of eight.
void LineEditor::type_tab() {
  put_into_line(std::string(8 - line_.cursor % 8, ' '));
}

void LineEditor::put_pending() {
  if (line_.pending.empty()) return;
  const std::string batch = std::move(line_.pending);
  line_.pending.clear();
  put_into_line(batch);
}

// A batch that would make the line longer than 255 is refused whole.
void LineEditor::put_into_line(std::string_view characters) {
  if (characters.empty()) return;
  const std::size_t from = line_.cursor;
  const std::size_t old_length = line_.length();
  const std::size_t new_length = line_.insert_mode ? old_length + characters.size()
                                                   : std::max(old_length, from + characters.size());
  if (new_length > EntryLine::max_length) {
    console_.beep();
    return;
  }
  if (line_.insert_mode) {
    line_.text.insert(from, characters);
  } else {
    line_.text.replace(from, characters.size(), characters);
  }
  line_.cursor = from + characters.size();
  redraw_from(from, old_length);
}

void LineEditor::move_cursor(std::size_t index) {
  line_.cursor = index;
  show_at(index);
  settle();
}

void LineEditor::delete_character(std::size_t index) {
  const std::size_t old_length = line_.length();
  line_.text.erase(index, 1);
  redraw_from(index, old_length);
}

void LineEditor::erase_from(std::size_t index) {
  const std::size_t old_length = line_.length();
  line_.text.resize(index);
  redraw_from(index, old_length);
}

std::size_t LineEditor::word_left() const {
  std::size_t i = line_.cursor;
  while (i > 0 && !is_word_character(line_.text[i - 1])) --i;
  while (i > 0 && is_word_character(line_.text[i - 1])) --i;
  return i;
}

std::size_t LineEditor::word_right() const {
  std::size_t i = line_.cursor;
  while (i < line_.length() && is_word_character(line_.text[i])) ++i;
  while (i < line_.length() && !is_word_character(line_.text[i])) ++i;
  return i;
}

void LineEditor::interrupt() {
  move_cursor(line_.length());
  keyboard_.discard_waiting();
  end_on_break();
}

void LineEditor::end_of_input() {
  put_pending();
  move_cursor(line_.length());
  raise_run_error(ErrorNumber::input_past_end);
}

// --- Display ---

// Writes the line again from `index` to its end, blanks the positions it no
// longer covers, and brings the output position back to the cursor.
void LineEditor::redraw_from(std::size_t index, std::size_t old_length) {
  show_at(index);
  const std::size_t end = std::max(line_.length(), old_length);
  while (shown_at_ < end) draw(shown_character(shown_at_));
  show_at(line_.cursor);
  settle();
}

// Moving right is writing the character under the cursor again.
void LineEditor::show_at(std::size_t index) {
  while (shown_at_ > index) step_left();
  while (shown_at_ < index) draw(shown_character(shown_at_));
}

void LineEditor::draw(char c) {
  if (echo_) console_.put_char(static_cast<std::uint8_t>(c));
  ++shown_at_;
}

// From column 1 to the last column of the row above.
void LineEditor::step_left() {
  --shown_at_;
  if (!echo_) return;
  const ConsoleState& state = console_.state();
  if (state.cursor_column > 1) {
    console_.set_cursor(state.cursor_row, state.cursor_column - 1);
  } else if (state.cursor_row > state.window_top) {
    console_.set_cursor(state.cursor_row - 1, state.screen_columns);
  }
}

// The output position may wait beyond the last column after a character was
// written there; the cursor cannot be shown there, so the line is wrapped by
// writing what stands under the cursor at column 1 of the next row (which
// scrolls at the bottom) and stepping back onto it.
void LineEditor::settle() {
  if (!echo_) return;
  const ConsoleState& state = console_.state();
  if (state.cursor_column <= state.screen_columns) return;
  console_.put_char(static_cast<std::uint8_t>(shown_character(shown_at_)));
  console_.set_cursor(console_.state().cursor_row, 1);
}

char LineEditor::shown_character(std::size_t index) const {
  return index < line_.length() ? line_.text[index] : ' ';
}

}  // namespace vortano
