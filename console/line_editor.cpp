#include "console/line_editor.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "platform/control_codes.h"
#include "runtime/run_error.h"

namespace vortano {

using platform::Key;
using platform::KeyId;

namespace {

constexpr std::uint8_t discarded_character = 253;

// The keys of an action, as the keyboard gives them.
constexpr Key typed(std::uint8_t character) {
  return Key::of_character(character);
}
constexpr Key pressed(KeyId id) {
  return Key::of(id);
}

class Keys {
 public:
  constexpr Keys(std::initializer_list<Key> keys) {
    if (keys.size() > keys_.size()) throw "more keys than an action holds";
    std::copy(keys.begin(), keys.end(), keys_.begin());
    count_ = keys.size();
  }
  constexpr const Key* begin() const { return keys_.data(); }
  constexpr const Key* end() const { return keys_.data() + count_; }

 private:
  std::array<Key, 24> keys_{};
  std::size_t count_ = 0;
};

// What a key does to the characters typed ahead and not yet put into the
// line: it joins them, it is as if no key had been pressed (they stay one
// batch around it), or they go into the line before it acts.
enum class Batch : std::uint8_t { join, keep, put_first };

// Every key without a character is bound (KeyId::other is the last); a
// character that is bound to nothing is typed.
constexpr std::size_t key_id_count = static_cast<std::size_t>(KeyId::other) + 1;
constexpr std::uint8_t unbound = 0xFF;

// Each key's place in the table of actions.
struct Bindings {
  std::array<std::uint8_t, 256> by_character{};
  std::array<std::uint8_t, key_id_count> by_key_id{};
};

// A key bound twice, or a key without a character bound to none, stops the
// build.
template <typename Action, std::size_t count>
constexpr Bindings bindings_of(const Action (&actions)[count]) {
  static_assert(count < unbound);
  Bindings bindings;
  bindings.by_character.fill(unbound);
  bindings.by_key_id.fill(unbound);
  for (std::size_t index = 0; index < count; ++index) {
    for (const Key& key : actions[index].keys) {
      std::uint8_t& place = key.id == KeyId::character
                                ? bindings.by_character[key.character]
                                : bindings.by_key_id[static_cast<std::size_t>(key.id)];
      if (place != unbound) throw "a key bound to two actions";
      place = static_cast<std::uint8_t>(index);
    }
  }
  for (std::size_t id = 0; id < key_id_count; ++id) {
    if (id != static_cast<std::size_t>(KeyId::character) && bindings.by_key_id[id] == unbound) {
      throw "a key without a character bound to no action";
    }
  }
  return bindings;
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
    if (typed_ahead && type_held_characters()) continue;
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
void LineEditor::show_output(bool typed_ahead) {
  console_.set_cursor_shape(line_.insert_mode ? CursorShape::half_block : CursorShape::underline);
  if (typed_ahead) {
    console_.show_output_when_due();
  } else {
    console_.show_output_now();
  }
}

std::optional<Key> LineEditor::next_key(bool typed_ahead) {
  show_output(typed_ahead);
  std::optional<Key> key = wait_for_key(console_, keyboard_);
  console_.set_cursor_shape(CursorShape::hidden);
  return key;
}

struct LineEditor::Action {
  Keys keys;
  Batch batch;
  // Insert mode stays on; every other action switches it off.
  bool keeps_insert_mode;
  // None: the key leaves the line alone.
  void (LineEditor::*perform)();
};

const LineEditor::Action& LineEditor::action_for(Key key) {
  using namespace platform;
  using enum Batch;
  // The first is every character bound to no other.
  static constexpr Action actions[] = {
      {{}, join, false, nullptr},
      {{typed(carriage_return)}, put_first, false, &LineEditor::finish_line},
      {{typed(escape), typed(ctrl('U'))}, put_first, false, &LineEditor::erase_line},
      {{typed(platform::backspace)}, put_first, true, &LineEditor::erase_left},
      {{pressed(KeyId::del)}, put_first, true, &LineEditor::delete_under_cursor},
      {{typed(ctrl('R')), pressed(KeyId::insert)},
       put_first,
       true,
       &LineEditor::toggle_insert_mode},
      {{typed(platform::cursor_left), pressed(KeyId::left)},
       put_first,
       false,
       &LineEditor::cursor_left},
      {{typed(platform::cursor_right), pressed(KeyId::right)},
       put_first,
       false,
       &LineEditor::cursor_right},
      {{typed(ctrl('K')), pressed(KeyId::home)}, put_first, false, &LineEditor::cursor_home},
      {{typed(ctrl('N')), pressed(KeyId::end)}, put_first, false, &LineEditor::cursor_end},
      {{typed(ctrl('B')), pressed(KeyId::ctrl_left)},
       put_first,
       false,
       &LineEditor::cursor_word_left},
      {{typed(ctrl('F')), pressed(KeyId::ctrl_right)},
       put_first,
       false,
       &LineEditor::cursor_word_right},
      {{typed(ctrl('E')), pressed(KeyId::ctrl_end)}, put_first, false, &LineEditor::erase_to_end},
      {{typed(platform::tab)}, put_first, true, &LineEditor::type_tab},
      {{typed(ctrl('T'))}, put_first, true, &LineEditor::toggle_key_line},
      {{typed(ctrl('C'))}, put_first, false, &LineEditor::interrupt},
      {{typed(bell),
        typed(form_feed),
        typed(cursor_up),
        typed(cursor_down),
        pressed(KeyId::up),
        pressed(KeyId::down),
        pressed(KeyId::ctrl_home),
        pressed(KeyId::ctrl_page_down),
        pressed(KeyId::page_up),
        pressed(KeyId::page_down),
        pressed(KeyId::ctrl_page_up),
        pressed(KeyId::shift_function),
        pressed(KeyId::ctrl_function),
        pressed(KeyId::alt_function),
        pressed(KeyId::alt_letter),
        pressed(KeyId::alt_digit),
        pressed(KeyId::alt_minus),
        pressed(KeyId::alt_equals),
        pressed(KeyId::shift_tab),
        pressed(KeyId::ctrl_print_screen),
        pressed(KeyId::ctrl_2)},
       put_first,
       true,
       &LineEditor::beep},
      // The three that leave the line alone, each apart for what it does
      // besides: a discarded character is as if no key had been pressed;
      // the line feed switches insert mode off; an ignored key keeps it,
      // with no beep.
      {{typed(null_character), typed(discarded_character)}, keep, false, nullptr},
      {{typed(line_feed)}, put_first, false, nullptr},
      {{pressed(KeyId::function), pressed(KeyId::ctrl_up), pressed(KeyId::ctrl_down),
        pressed(KeyId::other)},
       put_first,
       true,
       nullptr},
  };
  static constexpr Bindings bindings = bindings_of(actions);
  const std::uint8_t index = key.id == KeyId::character
                                 ? bindings.by_character[key.character]
                                 : bindings.by_key_id[static_cast<std::size_t>(key.id)];
  return actions[index == unbound ? 0 : index];
}

// The characters typed ahead that the keyboard holds already are typed as
// one run, without a wait for each; the screen and standard output wait for
// them as for any key typed ahead.
bool LineEditor::type_held_characters() {
  const std::string_view held = keyboard_.held_characters();
  const auto end = std::find_if(held.begin(), held.end(), [](char c) {
    return action_for(Key::of_character(static_cast<std::uint8_t>(c))).batch != Batch::join;
  });
  const std::string_view typed(held.data(), static_cast<std::size_t>(end - held.begin()));
  if (typed.empty()) return false;
  show_output(true);
  console_.set_cursor_shape(CursorShape::hidden);
  // The view stays valid: taking the keys only moves the keyboard past them.
  keyboard_.take_held(typed.size());
  for (const char c : typed) handle(Key::of_character(static_cast<std::uint8_t>(c)));
  return true;
}

void LineEditor::handle(Key key) {
  const Action& action = action_for(key);
  switch (action.batch) {
    case Batch::keep:
      return;
    case Batch::join:
      if (line_.pending.size() == EntryLine::max_pending) put_pending();
      line_.pending.push_back(static_cast<char>(key.character));
      return;
    case Batch::put_first:
      break;
  }
  put_pending();
  if (!action.keeps_insert_mode) line_.insert_mode = false;
  if (action.perform != nullptr) (this->*action.perform)();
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

void LineEditor::cursor_home() {
  move_cursor(0);
}

void LineEditor::cursor_end() {
  move_cursor(line_.length());
}

void LineEditor::cursor_word_left() {
  move_cursor(word_start_left());
}

void LineEditor::cursor_word_right() {
  move_cursor(word_start_right());
}

void LineEditor::erase_to_end() {
  erase_from(line_.cursor);
}

// Blanks to the next multiple of eight.
void LineEditor::type_tab() {
  put_into_line(std::string(8 - line_.cursor % 8, ' '));
}

void LineEditor::toggle_key_line() {
  console_.toggle_key_line();
}

void LineEditor::beep() {
  console_.beep();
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

std::size_t LineEditor::word_start_left() const {
  std::size_t i = line_.cursor;
  while (i > 0 && !is_word_character(line_.text[i - 1])) --i;
  while (i > 0 && is_word_character(line_.text[i - 1])) --i;
  return i;
}

std::size_t LineEditor::word_start_right() const {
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
