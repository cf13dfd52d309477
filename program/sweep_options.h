// The sweep's options, as the command line found them, and the sweep they
// ask for: every number converted as the console converts a typed entry,
// every option checked before anything is computed or written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calculator/loop_sweep.h"
#include "calculator/tuning_plan.h"

namespace vortano {

struct SweepOptions {
  std::optional<std::string> length;
  std::optional<std::string> loop_diameter;
  std::optional<std::string> side;
  std::optional<std::string> conductor;
  std::optional<std::string> power;
  std::optional<std::string> shape;
  std::optional<std::string> from;
  std::optional<std::string> to;
  std::optional<std::string> step;
  std::optional<std::string> frequencies;
  std::optional<std::string> bands;
  std::optional<std::string> format;
  std::optional<std::string> capacitor;
  std::optional<std::string> capacitor_rating;
};

// The field of an option, by its name without the dashes ("loop-diameter");
// null for a name that is not a sweep option.
using SweepOptionField = std::optional<std::string> SweepOptions::*;
SweepOptionField sweep_option_named(std::string_view name);

enum class SweepFormat { text, csv, json };

struct SweepRequest {
  SweepLoop loop;
  // One group per band with --bands, else one for the whole range.
  std::vector<FrequencyGroup> groups;
  SweepFormat format = SweepFormat::text;
  BuildersCapacitor capacitor;
};

// The request, or what is wrong with the options (one line, without the
// program's name).
std::variant<SweepRequest, std::string> sweep_request(const SweepOptions& options);

}  // namespace vortano
