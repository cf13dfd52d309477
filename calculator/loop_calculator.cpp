// The calculator's screens and its flow: the entry screen, the first
// results screen, and a repeat pass for each other frequency.
#include "calculator/loop_calculator.h"

#include <string>
#include <string_view>

#include "calculator/code_steps.h"
#include "calculator/loop_report.h"
#include "runtime/run_error.h"

namespace vortano {

namespace {

// The two title banners differ only in their leading blanks; "\xB0\xB1\xB2"
// are the code page 437 shades. The 16 characters between the first two
// shade groups are the mail-address field.
constexpr std::string_view entry_banner =
    "          \xB0\xB1\xB2\xB1\xB0  loop@example.org  \xB0\xB1\xB2\xB1\xB0  VORTANO v.1.0   "
    "\xB0\xB1\xB2\xB1\xB0";
constexpr std::string_view results_banner_title =
    "         \xB0\xB1\xB2\xB1\xB0  loop@example.org  \xB0\xB1\xB2\xB1\xB0  VORTANO v.1.0   "
    "\xB0\xB1\xB2\xB1\xB0";

constexpr std::string_view entry_title =
    "   CALCOLO DEI PARAMETRI PRINCIPALI DI UNA ANTENNA LOOP MAGNETICA";
constexpr std::string_view entry_credit =
    "    (conduttore in rame) * derivato da list Q5MDL (N.P. 8-95) *";
// The four numeric prompts are padded to one width, so the typed numbers start in the same column.
constexpr std::string_view length_prompt = " Lunghezza del conduttore (max 1/3 lambda) metri:";
constexpr std::string_view diameter_prompt = " Diametro del conduttore              millimetri:";
constexpr std::string_view frequency_prompt = " Frequenza                             megahertz:";
constexpr std::string_view power_prompt = " Potenza                                    watt:";
constexpr std::string_view shape_prompt =
    "Forma del loop: circolare (1) ottagonale (2) quadrato (3):";

constexpr std::string_view results_title =
    "    CALCOLO DEI PARAMETRI PRINCIPALI DI UNA ANTENNA LOOP MAGNETICA";
// The two subtitles differ only in their leading blanks; show_first_results and show_repeat_pass
// each pass their own to print_results_title.
constexpr std::string_view first_results_subtitle = "                      (conduttore in rame)";
constexpr std::string_view repeat_results_subtitle = "                        (conduttore in rame)";
constexpr std::string_view results_heading =
    "         >>>>>>>>>>>>>>RISULTATI<<<<<<<<<<<<<<<            ";
constexpr std::string_view again_question =
    "Vuoi calcolare l'efficienza su un altra frequenza (s/n)";
constexpr std::string_view repeat_frequency_prompt =
    "Frequenza                             megahertz:";

// From the second piece on, a label can begin with the unit of the number printed before it, as
// "MHZ; Lunghezza" does, so the pieces make sense only in the order print_summary uses.
constexpr std::string_view summary_frequency = "Frequenza";
constexpr std::string_view summary_length = "MHZ; Lunghezza";
constexpr std::string_view summary_diameter = "m; Diametro";
constexpr std::string_view summary_diameter_unit = "mm";
constexpr std::string_view summary_power = "Potenza";
constexpr std::string_view summary_shape = "watt; Forma ";

constexpr int banner_color = 3;
constexpr int title_color = 5;
constexpr int entry_color = 2;
// The same value as figure_color in loop_report.cpp, which report_results sets again after the
// efficiency line. Change both together, or the figures below that line differ in colour from the
// summary.
constexpr int results_color = 6;
constexpr int background = 0;

// Holds the state of one run. The inputs outlive each pass, which is why a repeat pass needs to
// ask for nothing but the frequency. The console and line input are held by reference and must
// outlive the object.
class LoopCalculator {
 public:
  LoopCalculator(Console& console, LineInput& input) : console_(console), input_(input) {}

  void run() {
    // Has to be a named local: a temporary would be gone at the end of this statement, while the
    // trace is meant to cover every step until run returns or an exception leaves it.
    const RunningCodeTrace running(trace_);
    show_entry_screen();
    show_first_results();
    while (wants_another_frequency()) show_repeat_pass();
  }

 private:
  // Steps 1 to 14.
  void show_entry_screen() {
    // A step stays current until the next at_step call, so this one covers the clearing, the
    // titles and the first prompt.
    at_step(CodeStep::entry_colors);
    console_.clear_screen();
    console_.set_color(banner_color, background);
    console_.print_text_line(entry_banner);
    console_.print_text_line("");
    console_.set_color(title_color, background);
    console_.print_text_line(entry_title);
    console_.print_text_line(entry_credit);
    console_.print_text_line("");
    console_.set_color(entry_color, background);

    console_.print_text(length_prompt);
    // Marked after the prompt and before the read, so that a failure while reading is reported at
    // the entry's own offset.
    at_step(CodeStep::length_entry);
    inputs_.length_m = input_.input_number();
    // Converted once, here; the formulas read the feet and inches, the summary the metres and
    // millimetres. The conversion marks its own step, so the entry step ends with this call.
    inputs_.length_ft = feet_from_metres(inputs_.length_m);

    console_.print_text(diameter_prompt);
    at_step(CodeStep::diameter_entry);
    inputs_.diameter_mm = input_.input_number();
    inputs_.diameter_in = inches_from_millimetres(inputs_.diameter_mm);

    console_.print_text(frequency_prompt);
    at_step(CodeStep::frequency_entry);
    inputs_.frequency_mhz = input_.input_number();

    console_.print_text(power_prompt);
    at_step(CodeStep::power_entry);
    inputs_.power_w = input_.input_number();

    console_.print_text(shape_prompt);
    at_step(CodeStep::shape_entry);
    // The text is stored without a check. shape_name and shape_factor interpret it later, each
    // with its own way of treating an answer that is not 1, 2 or 3.
    inputs_.shape_answer = input_.input_text();
  }

  // Steps 15 to 32.
  void show_first_results() {
    print_results_title(first_results_subtitle);
    // An answer that names no shape leaves the name as it was: empty.
    if (const std::string_view name = shape_name(inputs_.shape_answer); !name.empty()) {
      // For the answer "4" this is skipped and the summary ends without a name, while shape_factor
      // still supplies the circle's factor for the area.
      inputs_.shape_name = name;
    }
    print_summary();
    console_.print_text_line("");
    console_.print_text_line(results_heading);
    console_.print_text_line("");
    console_.beep();
    // Must come before report_results, which reads the stored area for the radiation resistance
    // but does not compute it.
    compute_area(inputs_, results_);
    report_results(console_, inputs_, results_);
  }

  // R1 to R20: the frequency only, below the question. The beep comes
  // right after the results banner here.
  void show_repeat_pass() {
    console_.print_text(repeat_frequency_prompt);
    at_step(CodeStep::repeat_frequency_entry);
    // Overwrites the earlier frequency; length, diameter, power and shape stay as entered on the
    // first screen.
    inputs_.frequency_mhz = input_.input_number();

    print_results_title(repeat_results_subtitle);
    print_summary();
    console_.print_text_line("");
    console_.print_text_line(results_heading);
    console_.beep();
    console_.set_color(results_color, background);
    console_.print_text_line("");
    // Length and shape have not changed, so the same area is stored again. The figures that depend
    // on the frequency are renewed by report_results.
    compute_area(inputs_, results_);
    report_results(console_, inputs_, results_);
  }

  // Steps 33 to 35.
  bool wants_another_frequency() {
    console_.print_text_line("");
    console_.print_text(again_question);
    at_step(CodeStep::again_entry);
    again_answer_ = input_.input_text();
    // Only a single "s" or "S" continues. Any other text, such as "si", "n" or an empty answer,
    // ends the loop in run and with it the calculator.
    return again_answer_ == "s" || again_answer_ == "S";
  }

  // The top of every results screen, down to the colour of the summary.
  void print_results_title(std::string_view subtitle) {
    // Stays the current step through the title and the summary, until compute_area marks its own.
    at_step(CodeStep::results_colors);
    console_.clear_screen();
    console_.set_color(banner_color, background);
    console_.print_text_line(results_banner_title);
    console_.print_text_line("");
    console_.set_color(title_color, background);
    console_.print_text_line(results_title);
    console_.print_text_line(subtitle);
    console_.print_text_line("");
    // Left set on return: the callers print the summary and the heading in this colour without
    // choosing one.
    console_.set_color(results_color, background);
  }

  // Prints two lines, the first ending after the diameter's unit and the second after the shape
  // name. It shows the values as entered, not the converted feet and inches.
  void print_summary() {
    console_.print_text(summary_frequency);
    console_.print_number(inputs_.frequency_mhz);
    console_.print_text(summary_length);
    console_.print_number(inputs_.length_m);
    console_.print_text(summary_diameter);
    console_.print_number(inputs_.diameter_mm);
    console_.print_text_line(summary_diameter_unit);
    console_.print_text(summary_power);
    console_.print_number(inputs_.power_w);
    console_.print_text(summary_shape);
    console_.print_text_line(inputs_.shape_name);
  }

  Console& console_;
  LineInput& input_;
  CodeTrace trace_;
  // shape_name is set on the first results screen and read again by the summary of each repeat
  // pass, so this record must not be reset between passes.
  LoopInputs inputs_;
  // Overwritten figure by figure in each pass; after an error part-way through a repeat pass, the
  // later figures would still be those of the pass before.
  LoopResults results_;
  std::string again_answer_;
};

}  // namespace

// The calculator is a temporary that lives until run returns or throws, so each call starts with
// empty inputs and nothing carries over from an earlier one.
void run_calculator(Console& console, LineInput& input) {
  LoopCalculator(console, input).run();
}

}  // namespace vortano
