#include "program/sweep_options.h"

#include <array>
#include <utility>

#include "console/entry_conversion.h"
#include "program/quoted.h"
#include "runtime/run_error.h"

namespace vortano {

namespace {

struct NamedOption {
  std::string_view name;
  SweepOptionField field;
};

constexpr std::array<NamedOption, 14> named_options{{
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
}};

// What went wrong, carried out of the checks to the one place that answers.
struct OptionError {
  std::string message;
};

// The single the text gives at a number prompt; the prompt's refusals are
// the option's errors.
float number_option(std::string_view option, std::string_view text) {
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

std::optional<float> optional_number_option(std::string_view option,
                                            const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return number_option(option, *text);
}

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
    for (std::size_t i = 1; i < text.size() && dash == std::string_view::npos; ++i) {
      const char before = static_cast<char>(text[i - 1] | 0x20);
      if (text[i] == '-' && before != 'e' && before != 'd') dash = i;
    }
    if (dash == std::string_view::npos)
      throw OptionError{"--capacitor: " + quoted(text) + " is not MIN-MAX (pF)"};
    const float min = number_option("capacitor", text.substr(0, dash));
    const float max = number_option("capacitor", text.substr(dash + 1));
    if (min < 0) throw OptionError{"--capacitor: " + quoted(text) + " is below zero"};
    if (min > max)
      throw OptionError{"--capacitor: " + quoted(text) + " has its least above its most"};
    capacitor.min_pf = min;
    capacitor.max_pf = max;
  }
  if (options.capacitor_rating) {
    const float rating = number_option("capacitor-rating", *options.capacitor_rating);
    if (!(rating > 0))
      throw OptionError{"--capacitor-rating: " + quoted(*options.capacitor_rating) +
                        " must be above zero (kV, peak)"};
    capacitor.rating_kv = rating;
  }
  return capacitor;
}

SweepLoop loop_option(const SweepOptions& options) {
  SweepLoop loop;
  loop.shape = shape_option(options.shape);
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
  const auto length = conductor_length(loop.shape, loop.size_kind, loop.size_m);
  if (!length)
    throw OptionError{"--" + std::string(option) +
                      ": the conductor's length would be out of range"};
  loop.length_m = *length;

  if (!options.conductor)
    throw OptionError{"--sweep needs --conductor (the conductor's diameter, mm)"};
  loop.conductor_mm = number_option("conductor", *options.conductor);
  if (options.power) loop.power_w = number_option("power", *options.power);
  return loop;
}

std::size_t rows_in(const std::vector<FrequencyGroup>& groups) {
  std::size_t rows = 0;
  for (const FrequencyGroup& group : groups) rows += group.frequencies_mhz.size();
  return rows;
}

FrequencyGroup checked(FrequencySteps steps, const AmateurBand* band) {
  if (!steps.error.empty()) throw OptionError{std::move(steps.error)};
  return FrequencyGroup{band, std::move(steps.frequencies_mhz)};
}

std::vector<FrequencyGroup> frequency_groups(const SweepOptions& options) {
  const bool range = options.from || options.to;
  const int ways =
      int{range} + int{options.frequencies.has_value()} + int{options.bands.has_value()};
  if (ways > 1) throw OptionError{"give only one of --from/--to/--step, --frequencies and --bands"};
  if (options.step && options.frequencies)
    throw OptionError{"--step goes with --from and --to, or with --bands"};
  const std::optional<float> step = optional_number_option("step", options.step);

  if (range) {
    if (!options.from || !options.to || !options.step)
      throw OptionError{"--from, --to and --step go together"};
    const float from = number_option("from", *options.from);
    const float to = number_option("to", *options.to);
    return {checked(stepped_frequencies(from, to, *step, max_sweep_rows), nullptr)};
  }

  if (options.frequencies) {
    FrequencyGroup group;
    for (std::string_view item : comma_list(*options.frequencies)) {
      group.frequencies_mhz.push_back(number_option("frequencies", item));
    }
    if (group.frequencies_mhz.size() > max_sweep_rows)
      throw OptionError{"--frequencies: more than " + std::to_string(max_sweep_rows) + " rows"};
    return {std::move(group)};
  }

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
  std::vector<FrequencyGroup> groups;
  for (const AmateurBand* band : bands) {
    groups.push_back(
        checked(band_frequencies(*band, step, max_sweep_rows - rows_in(groups)), band));
  }
  return groups;
}

}  // namespace

SweepOptionField sweep_option_named(std::string_view name) {
  for (const NamedOption& option : named_options) {
    if (option.name == name) return option.field;
  }
  return nullptr;
}

std::variant<SweepRequest, std::string> sweep_request(const SweepOptions& options) {
  try {
    SweepRequest request;
    request.format = format_option(options.format);
    request.loop = loop_option(options);
    request.groups = frequency_groups(options);
    request.capacitor = capacitor_option(options);
    return request;
  } catch (OptionError& error) {
    return std::move(error.message);
  }
}

}  // namespace vortano
