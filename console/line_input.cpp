/*
 * Asks for a line of values and repeats the question until the entry converts. Each round writes
 * the prompt, has a fresh LineEditor read the line, then converts the whole line against the
 * requested kinds; one bad item therefore means typing all of them again. The single-value calls
 * are requests with an empty prompt and one kind.
 */
#include "console/line_input.h"

#include "console/line_editor.h"
#include "runtime/message_table.h"
#include "runtime/run_error.h"

namespace vortano {

LineInput::LineInput(Console& console, platform::Keyboard& keyboard)
    : console_(console), keyboard_(keyboard) {}

float LineInput::input_number() {
  const std::vector<InputValue> values =
      input_values(InputRequest{{}, true, true, {ValueKind::number}});
  return std::get<float>(values.front());
}

std::string LineInput::input_text() {
  std::vector<InputValue> values = input_values(InputRequest{{}, true, true, {ValueKind::text}});
  return std::get<std::string>(std::move(values.front()));
}

std::vector<InputValue> LineInput::input_values(const InputRequest& request) {
  for (;;) {
    console_.put_text(request.prompt);
    if (request.question_mark) console_.put_text("? ");
    const std::string line = read_entry();
    // Redirected output gets the entry only once it is complete; the screen
    // already shows it.
    if (console_.console_output_redirected()) console_.put_text(line);
    if (request.new_line) console_.next_line();

    // The reading stands before the try, so a RunError raised at the end of the input leaves the
    // loop instead of asking again. Of the conversion's errors, overflow and type mismatch print
    // their message first; an empty result goes straight to the start-again text.
    try {
      std::optional<std::vector<InputValue>> values = convert_entry(line, request.kinds);
      if (values) return std::move(*values);
    } catch (const RunError& error) {
      if (!error.is(ErrorNumber::overflow) && !error.is(ErrorNumber::type_mismatch)) throw;
      console_.next_line();
      console_.print_text(message_text(error.message_class(), error.number()));
    }
    console_.next_line();
    console_.print_text(message_text(MessageClass::text, text_message::start_again));
    console_.next_line();
  }
}

std::string LineInput::read_entry() {
  return LineEditor(console_, keyboard_).read_entry();
}

}  // namespace vortano
