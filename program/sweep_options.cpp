/*
 * Turns the texts of the sweep's options into a checked request, or into one line saying what is
 * wrong. Each helper reads one option or a related group and throws an OptionError at the first
 * fault; sweep_request calls them in a fixed order and catches that error in one place. The loop
 * is read before the model, because the spacing of the turns is checked against the conductor.
 * Frequencies are counted against the row limit before they are made. A table of names and member
 * pointers links the words of the command line to the option fields.
 */
#include "program/sweep_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

#include "console/entry_conversion.h"
#include "physics/materials.h"
#include "program/quoted.h"
#include "runtime/run_error.h"

namespace vortano {

namespace {

// The name is kept without its dashes, which the messages add. The field is a pointer to a member,
// so options.*field reaches the text of whichever options object is at hand.
struct NamedOption {
  std::string_view name;
  SweepOptionField field;
};

// The size must match the list: a larger one would leave entries at the end with an empty name and
// a null field.
constexpr std::array<NamedOption, 22> named_options{{
    {"length", &SweepOptions::length},
    {"loop-diameter", &SweepOptions::loop_diameter},
    {"side", &SweepOptions::side},
    {"conductor", &SweepOptions::conductor},
    {"power", &SweepOptions::power},
    {"shape", &SweepOptions::shape},
    {"from", &SweepOptions::from},
    {"to", &SweepOptions::to},
    {"step", &SweepOptions::step},
    {"frequencies", &SweepOptions::frequencies},
    {"bands", &SweepOptions::bands},
    {"format", &SweepOptions::format},
    {"capacitor", &SweepOptions::capacitor},
    {"capacitor-rating", &SweepOptions::capacitor_rating},
    {"max-rows", &SweepOptions::max_rows},
    {"model", &SweepOptions::model},
    {"engine", &SweepOptions::engine},
    {"material", &SweepOptions::material},
    {"turns", &SweepOptions::turns},
    {"turn-spacing", &SweepOptions::turn_spacing},
    {"capacitor-q", &SweepOptions::capacitor_q},
    {"extra-loss", &SweepOptions::extra_loss},
}};

// The options only the physics model and the NEC-2 engine know.
constexpr std::array<NamedOption, 5> model_options{{
    {"material", &SweepOptions::material},
    {"turns", &SweepOptions::turns},
    {"turn-spacing", &SweepOptions::turn_spacing},
    {"capacitor-q", &SweepOptions::capacitor_q},
    {"extra-loss", &SweepOptions::extra_loss},
}};

// The most turns a loop is given: a winding, not a coil.
constexpr int most_turns = 100;

// What went wrong, carried out of the checks to the one place that answers.
struct OptionError {
  std::string message;
};

// The single the text gives at a number prompt; the prompt's refusals are
// the option's errors.
float number_option(std::string_view option, std::string_view text) {
  // Stays empty for a text of spaces alone, so that it is refused below instead of being read as
  // 0.
  std::optional<float> value;
  try {
    // An empty entry is 0 at the prompt, but an empty option is a slip.
    if (text.find_first_not_of(' ') != std::string_view::npos) value = typed_number(text);
  } catch (const RunError& error) {
    // The prompt's "Overflow", and its "Mancata corrispondenza dei tipi" for
    // a type suffix the value does not fit (1.5%, 70000%).
    const char* what =
        error.is(ErrorNumber::overflow) ? " is out of range" : " does not fit its type suffix";
    throw OptionError{"--" + std::string(option) + ": " + quoted(text) + what};
  }
  if (!value)
    throw OptionError{"--" + std::string(option) + ": " + quoted(text) + " is not a number"};
  return *value;
}

// An option not given yields nothing, while one given with an empty text is an error from
// number_option.
std::optional<float> optional_number_option(std::string_view option,
                                            const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return number_option(option, *text);
}

// Splits at every comma and keeps empty items, so "7,,14" gives three and an empty text gives one;
// the result is never empty. Refusing an empty item is left to the caller's own reading of it. The
// items are views, so the text must outlive them.
std::vector<std::string_view> comma_list(std::string_view text) {
  std::vector<std::string_view> items;
  for (;;) {
    const std::size_t comma = text.find(',');
    items.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return items;
    text.remove_prefix(comma + 1);
  }
}

LoopShape shape_option(const std::optional<std::string>& text) {
  if (!text) return LoopShape::circle;
  // Either the shape's word or its code is accepted, and the match is exact.
  for (const ShapeWords& words : loop_shapes()) {
    if (*text == words.word || *text == words.code) return words.shape;
  }
  throw OptionError{"--shape: " + quoted(*text) + " is not circle, octagon, square, 1, 2 or 3"};
}

SweepFormat format_option(const std::optional<std::string>& text) {
  if (!text || *text == "text") return SweepFormat::text;
  if (*text == "csv") return SweepFormat::csv;
  if (*text == "json") return SweepFormat::json;
  throw OptionError{"--format: " + quoted(*text) + " is not text, csv or json"};
}

// MIN-MAX in pF: the dash that parts them is the first one that neither
// starts the text nor follows an exponent's letter.
BuildersCapacitor capacitor_option(const SweepOptions& options) {
  BuildersCapacitor capacitor;
  if (options.capacitor) {
    const std::string_view text = *options.capacitor;
    std::size_t dash = std::string_view::npos;
    // Starting at 1 passes over a leading sign. "10-200" parts at index 2 into 10 and 200. In
    // "1e-1-50" the dash at index 2 follows the e and is skipped, so the one at index 4 parts it
    // into 0.1 and 50. "-5-10" parts into -5 and 10, and is then refused as below zero.
    for (std::size_t i = 1; i < text.size() && dash == std::string_view::npos; ++i) {
      // Setting this bit makes an ASCII capital small, so E and D are recognized as e and d are.
      const char before = static_cast<char>(text[i - 1] | 0x20);
      if (text[i] == '-' && before != 'e' && before != 'd') dash = i;
    }
    if (dash == std::string_view::npos)
      throw OptionError{"--capacitor: " + quoted(text) + " is not MIN-MAX (pF)"};
    // A missing half, as in "10-", reaches number_option as an empty text and is refused there.
    const float min = number_option("capacitor", text.substr(0, dash));
    const float max = number_option("capacitor", text.substr(dash + 1));
    // With the next check this gives 0 <= min <= max, so max needs no sign check of its own. Equal
    // ends are allowed.
    if (min < 0) throw OptionError{"--capacitor: " + quoted(text) + " is below zero"};
    if (min > max)
      throw OptionError{"--capacitor: " + quoted(text) + " has its least above its most"};
    capacitor.min_pf = min;
    capacitor.max_pf = max;
  }
  if (options.capacitor_rating) {
    const float rating = number_option("capacitor-rating", *options.capacitor_rating);
    // Written as a negation so that a NaN is refused as well.
    if (!(rating > 0))
      throw OptionError{"--capacitor-rating: " + quoted(*options.capacitor_rating) +
                        " must be above zero (kV, peak)"};
    capacitor.rating_kv = rating;
  }
  return capacitor;
}

SweepLoop loop_option(const SweepOptions& options) {
  SweepLoop loop;
  // Read first, because the shape decides whether a diameter or a side may be given.
  loop.shape = shape_option(options.shape);
  // Each option given counts as 1, so the sum tells a missing size from a doubled one. Past the
  // two checks exactly one is present, which is why text is set by one of the branches below
  // before it is read.
  const int sizes = int{options.length.has_value()} + int{options.loop_diameter.has_value()} +
                    int{options.side.has_value()};
  if (sizes == 0)
    throw OptionError{"--sweep needs the loop's size: --length, --loop-diameter or --side"};
  if (sizes > 1) throw OptionError{"give only one of --length, --loop-diameter and --side"};
  std::string_view option = "length";
  const std::string* text = nullptr;
  if (options.length) {
    loop.size_kind = LoopSize::length;
    text = &*options.length;
  } else if (options.loop_diameter) {
    if (loop.shape != LoopShape::circle)
      throw OptionError{"--loop-diameter is a circle's; an octagon or a square takes --side"};
    loop.size_kind = LoopSize::loop_diameter;
    option = "loop-diameter";
    text = &*options.loop_diameter;
  } else {
    if (loop.shape == LoopShape::circle)
      throw OptionError{"--side needs --shape octagon or --shape square"};
    loop.size_kind = LoopSize::side;
    option = "side";
    text = &*options.side;
  }
  loop.size_m = number_option(option, *text);
  // Turns whichever size was given into the conductor's length, the one measure the models take;
  // no value means it does not fit.
  const auto length = conductor_length(loop.shape, loop.size_kind, loop.size_m);
  if (!length)
    throw OptionError{"--" + std::string(option) +
                      ": the conductor's length would be out of range"};
  loop.length_m = *length;

  if (!options.conductor)
    throw OptionError{"--sweep needs --conductor (the conductor's diameter, mm)"};
  loop.conductor_mm = number_option("conductor", *options.conductor);
  // Without the option the loop keeps its default power, whereas the conductor above has no
  // default and must be given.
  if (options.power) loop.power_w = number_option("power", *options.power);
  return loop;
}

// A count, in plain decimal digits: not a number as the calculator reads it.
std::uint64_t max_rows_option(const std::optional<std::string>& text) {
  if (!text) return default_max_sweep_rows;
  std::uint64_t rows = 0;
  const char* end = text->data() + text->size();
  // from_chars takes no spaces and, for an unsigned count, no sign. It stops at the first
  // character it cannot use, so "1e3" and "20 " leave stop short of end and are refused; a count
  // too large for 64 bits sets error.
  const auto [stop, error] = std::from_chars(text->data(), end, rows);
  if (text->empty() || stop != end || error != std::errc() || rows == 0 ||
      rows > most_max_sweep_rows) {
    throw OptionError{"--max-rows: " + quoted(*text) + " is not a whole number from 1 to " +
                      std::to_string(most_max_sweep_rows)};
  }
  return rows;
}

// The engine decides when both options are given: nec2c with physics is nec2c. With neither, the
// screen's formulas are used. Both names are checked before their combination, so a misspelt word
// is reported as such.
SweepModel::Kind model_kind(const SweepOptions& options) {
  if (options.engine && *options.engine != "nec2c")
    throw OptionError{"--engine: " + quoted(*options.engine) + " is not nec2c"};
  if (options.model && *options.model != "screen" && *options.model != "physics")
    throw OptionError{"--model: " + quoted(*options.model) + " is not screen or physics"};
  const bool screen = options.model && *options.model == "screen";
  if (options.engine) {
    // NEC-2 works the circuit out as the physics model does.
    if (screen) throw OptionError{"--engine nec2c does not go with --model screen"};
    return SweepModel::Kind::nec2c;
  }
  return options.model && !screen ? SweepModel::Kind::physics : SweepModel::Kind::screen;
}

// A material's name, or a conductivity in S/m as the calculator reads it.
void material_option(const std::string& text, SweepModel& model) {
  // The text is kept as it was typed, even when it is a number and not a name.
  model.material = text;
  // Names are tried before numbers.
  if (const auto conductivity = physics::conductivity_of(text)) {
    model.conductivity_s_per_m = *conductivity;
    return;
  }
  // An overflow or a wrong suffix is swallowed here and leaves value empty, so every bad text ends
  // in the one message below. "5.8e7" is read as 58,000,000 S/m; zero, a negative number and an
  // infinity are refused.
  std::optional<float> value;
  try {
    if (text.find_first_not_of(' ') != std::string::npos) value = typed_number(text);
  } catch (const RunError&) {
  }
  if (!value || !(*value > 0) || !std::isfinite(*value))
    throw OptionError{"--material: " + quoted(text) +
                      " is not copper, aluminium, brass, silver or a conductivity above zero "
                      "(S/m)"};
  model.conductivity_s_per_m = *value;
}

int turns_option(const std::string& text) {
  int turns = 0;
  const char* end = text.data() + text.size();
  // turns is signed, so "-3" is read in full and then refused by the range, while "2.5" stops at
  // the point and "+2" at the sign.
  const auto [stop, error] = std::from_chars(text.data(), end, turns);
  if (text.empty() || stop != end || error != std::errc() || turns < 1 || turns > most_turns) {
    throw OptionError{"--turns: " + quoted(text) + " is not a whole number from 1 to " +
                      std::to_string(most_turns)};
  }
  return turns;
}

// Needs the loop already checked, for its conductor's diameter. The kind comes first, since it
// decides whether the other options may be given at all.
SweepModel model_option(const SweepOptions& options, const SweepLoop& loop) {
  SweepModel model;
  model.kind = model_kind(options);
  if (model.kind == SweepModel::Kind::screen) {
    // Merely giving one of these options is refused, even with a value equal to the default, so
    // that no option is silently ignored.
    for (const NamedOption& option : model_options) {
      if (options.*option.field)
        throw OptionError{"--" + std::string(option.name) +
                          " needs --model physics or --engine nec2c: the screen's formulas "
                          "know only copper, one turn and no other loss"};
    }
    return model;
  }
  if (options.material) material_option(*options.material, model);
  if (options.turns) model.turns = turns_option(*options.turns);
  if (model.kind == SweepModel::Kind::nec2c && model.turns > 1)
    throw OptionError{"--turns: the NEC-2 engine models a loop of one turn"};
  const double conductor_m = static_cast<double>(loop.conductor_mm) / 1000;
  // The spacing is measured between the centres of neighbouring turns, so it must exceed the
  // conductor's diameter. For a 20 mm conductor, 20 is refused and 25 gives 0.025 m; left out with
  // two or more turns, it becomes 0.04 m.
  if (options.turn_spacing) {
    const float spacing = number_option("turn-spacing", *options.turn_spacing);
    // Tested after the turns have been read, so the order of the options on the command line does
    // not matter.
    if (model.turns < 2) throw OptionError{"--turn-spacing goes with --turns of 2 or more"};
    if (!(static_cast<double>(spacing) / 1000 > conductor_m))
      throw OptionError{"--turn-spacing: " + quoted(*options.turn_spacing) +
                        " mm does not exceed the conductor's diameter: the turns would touch"};
    model.turn_spacing_m = static_cast<double>(spacing) / 1000;
  } else if (model.turns > 1) {
    // A conductor's diameter of air between neighbouring turns.
    model.turn_spacing_m = 2 * conductor_m;
  }
  if (options.capacitor_q) {
    const float q = number_option("capacitor-q", *options.capacitor_q);
    // A NaN fails the comparison, and an infinity is caught by isfinite.
    if (!(q > 0) || !std::isfinite(q))
      throw OptionError{"--capacitor-q: " + quoted(*options.capacitor_q) + " must be above zero"};
    model.capacitor_q = q;
  }
  if (options.extra_loss) {
    const float ohm = number_option("extra-loss", *options.extra_loss);
    // Unlike the capacitor's Q, zero is accepted here: it means no added loss.
    if (!(ohm >= 0) || !std::isfinite(ohm))
      throw OptionError{"--extra-loss: " + quoted(*options.extra_loss) +
                        " must be zero or above (ohm)"};
    model.extra_loss_ohm = ohm;
  }
  return model;
}

// A count equal to the limit passes.
void check_rows(std::uint64_t rows, std::uint64_t limit) {
  if (rows > limit) throw OptionError{too_many_rows(rows, limit)};
}

// Turns an error carried in the result into an OptionError, so callers can use the count directly.
// The count is taken by value so that its message can be moved out.
std::uint64_t counted(FrequencyCount count) {
  if (!count.error.empty()) throw OptionError{std::move(count.error)};
  return count.rows;
}

std::vector<float> checked(FrequencySteps steps) {
  if (!steps.error.empty()) throw OptionError{std::move(steps.error)};
  // A member of a parameter is not moved on return by itself; without the move the whole list
  // would be copied.
  return std::move(steps.frequencies_mhz);
}

// Every way of giving the frequencies is counted first, in one pass over
// what was given, and refused above the limit before a row is made.
std::vector<FrequencyGroup> frequency_groups(const SweepOptions& options) {
  // --step alone does not make a range, because it also goes with the bands. A lone --from or --to
  // does, and is then refused as incomplete.
  const bool range = options.from || options.to;
  const int ways =
      int{range} + int{options.frequencies.has_value()} + int{options.bands.has_value()};
  if (ways > 1) throw OptionError{"give only one of --from/--to/--step, --frequencies and --bands"};
  if (options.step && options.frequencies)
    throw OptionError{"--step goes with --from and --to, or with --bands"};
  const std::uint64_t limit = max_rows_option(options.max_rows);
  // Read once for both the range and the bands. The range reads *step only after checking that the
  // option was given.
  const std::optional<float> step = optional_number_option("step", options.step);

  if (range) {
    if (!options.from || !options.to || !options.step)
      throw OptionError{"--from, --to and --step go together"};
    const float from = number_option("from", *options.from);
    const float to = number_option("to", *options.to);
    check_rows(counted(stepped_count(from, to, *step)), limit);
    // The null band marks a group that belongs to no band.
    return {FrequencyGroup{nullptr, checked(stepped_frequencies(from, to, *step, limit))}};
  }

  if (options.frequencies) {
    const std::vector<std::string_view> items = comma_list(*options.frequencies);
    // Counting items costs no number reading, so a list that is too long is refused before any of
    // it is converted.
    check_rows(items.size(), limit);
    FrequencyGroup group;
    group.frequencies_mhz.reserve(items.size());
    for (std::string_view item : items) {
      group.frequencies_mhz.push_back(number_option("frequencies", item));
    }
    return {std::move(group)};
  }

  // Holds the bands in the order named, repeats included; with no frequency option at all, every
  // known band is swept.
  std::vector<const AmateurBand*> bands;
  if (options.bands) {
    for (std::string_view name : comma_list(*options.bands)) {
      const AmateurBand* band = find_band(name);
      if (band == nullptr)
        throw OptionError{"--bands: " + quoted(name) +
                          " is not one of 160,80,40,30,20,17,15,12,10"};
      bands.push_back(band);
    }
  } else {
    for (const AmateurBand& band : amateur_bands()) bands.push_back(&band);
  }
  // Each band's frequencies made once, however often it is named.
  const std::span<const AmateurBand> known = amateur_bands();
  // Both lists run parallel to the table of known bands. An empty optional means not yet counted,
  // which a plain 0 could not tell from a count of zero.
  std::vector<std::optional<std::uint64_t>> counts(known.size());
  std::vector<std::vector<float>> made(known.size());
  const auto index_of = [&](const AmateurBand* band) {
    // The subtraction holds only for pointers into the table that amateur_bands returns, so
    // find_band must point into that same table.
    return static_cast<std::size_t>(band - known.data());
  };
  std::uint64_t rows = 0;
  for (const AmateurBand* band : bands) {
    auto& count = counts[index_of(band)];
    if (!count) count = counted(band_count(*band, step));
    // Added at each mention: "20,20" counts its rows twice against the limit, though the band
    // itself is counted once.
    rows += *count;
  }
  check_rows(rows, limit);
  std::vector<FrequencyGroup> groups;
  groups.reserve(bands.size());
  for (const AmateurBand* band : bands) {
    std::vector<float>& frequencies = made[index_of(band)];
    if (frequencies.empty()) frequencies = checked(band_frequencies(*band, step, limit));
    // The frequencies are copied, not moved, because the same band may be named again later in the
    // list.
    groups.push_back(FrequencyGroup{band, frequencies});
  }
  return groups;
}

}  // namespace

std::string_view model_name(SweepModel::Kind kind) {
  switch (kind) {
    case SweepModel::Kind::physics:
      return "physics";
    case SweepModel::Kind::nec2c:
      return "nec2c";
    case SweepModel::Kind::screen:
      break;
  }
  return "screen";
}

// The match is exact. An unknown name gives a null member pointer, which the caller must test
// before using it on an options object.
SweepOptionField sweep_option_named(std::string_view name) {
  for (const NamedOption& option : named_options) {
    if (option.name == name) return option.field;
  }
  return nullptr;
}

std::variant<SweepRequest, std::string> sweep_request(const SweepOptions& options) {
  try {
    SweepRequest request;
    // The order of these calls decides which fault is told when there are several: a bad format
    // hides a missing conductor. The model must stay after the loop it takes.
    request.format = format_option(options.format);
    request.loop = loop_option(options);
    request.groups = frequency_groups(options);
    request.capacitor = capacitor_option(options);
    request.model = model_option(options, request.loop);
    return request;
  } catch (OptionError& error) {
    // Caught by a reference that is not const so that the text can be moved into the result. Other
    // exceptions, such as a failed allocation, pass through to the caller.
    return std::move(error.message);
  }
}

}  // namespace vortano
