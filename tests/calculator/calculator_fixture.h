// Runs the whole calculator, as the program entry does, on the in-memory
// display and keyboard.
#pragma once

#include <string>
#include <string_view>

#include "calculator/loop_calculator.h"
#include "calculator/loop_report.h"
#include "console/console.h"
#include "console/line_input.h"
#include "program/program_end.h"
#include "runtime/float_environment.h"
#include "tests/support/memory_display.h"
#include "tests/support/memory_keyboard.h"
#include "tests/support/memory_os.h"

namespace vortano::testing {

// The figures of one results screen for these entries, computed as the
// calculator computes them.
inline LoopResults compute_figures(float length_m, float diameter_mm, float frequency_mhz,
                                   float power_w, const ShapeCode& shape = "1") {
  init_float_environment();
  LoopInputs inputs;
  inputs.length_m = length_m;
  inputs.length_ft = feet_from_metres(length_m);
  inputs.diameter_mm = diameter_mm;
  inputs.diameter_in = inches_from_millimetres(diameter_mm);
  inputs.frequency_mhz = frequency_mhz;
  inputs.power_w = power_w;
  inputs.shape_answer = shape;
  platform::MemoryDisplay display;
  platform::MemoryOs os(true, true);
  Console console(display, os);
  console.prepare_console();
  LoopResults results;
  compute_area(inputs, results);
  report_results(console, inputs, results);
  return results;
}

class CalculatorRun {
 public:
  // Both streams the console, or both redirected.
  explicit CalculatorRun(bool on_console)
      : os_(on_console, on_console), console_(display_, os_), input_(console_, keyboard_) {}

  // Types the lines, each ended by Enter, and runs the program to its end.
  int run(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
      keyboard_.type(line);
      keyboard_.type("\r");
    }
    init_float_environment();
    ProgramContext context{console_, keyboard_, os_};
    run_start_up_steps(context);
    console_.prepare_console();
    return run_program(context, [&] { run_calculator(console_, input_); });
  }

  const platform::MemoryDisplay& display() const { return display_; }
  const std::string& output() const { return os_.stdout_bytes(); }
  platform::MemoryKeyboard& keyboard() { return keyboard_; }

  // A row's text without its trailing blanks.
  std::string row(int number) const {
    std::string text = display_.row_text(number);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

 private:
  platform::MemoryDisplay display_;
  platform::MemoryOs os_;
  platform::MemoryKeyboard keyboard_;
  Console console_;
  LineInput input_;
};

}  // namespace vortano::testing
