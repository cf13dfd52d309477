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
  std::optional<std::string> max_rows;
  // Which model gives the rows, and what only the physics model and the
  // NEC-2 engine know of the loop.
  std::optional<std::string> model;
  std::optional<std::string> engine;
  std::optional<std::string> material;
  std::optional<std::string> turns;
  std::optional<std::string> turn_spacing;
  std::optional<std::string> capacitor_q;
  std::optional<std::string> extra_loss;
};

// The field of an option, by its name without the dashes ("loop-diameter");
// null for a name that is not a sweep option.
using SweepOptionField = std::optional<std::string> SweepOptions::*;
SweepOptionField sweep_option_named(std::string_view name);

enum class SweepFormat { text, csv, json };

// The rows' model: the screen's formulas (its digits, its resistances in
// hundredths of an ohm), the physics model or NEC-2 itself (resistances in
// ohms), and the loop as only the last two know it.
struct SweepModel {
  enum class Kind { screen, physics, nec2c };
  Kind kind = Kind::screen;
  std::string material = "copper";  // a material's name, or the conductivity as given
  double conductivity_s_per_m = 5.8e7;
  int turns = 1;
  double turn_spacing_m = 0;  // centre to centre; only read for two turns or more
  double capacitor_q = 0;     // 0: a capacitor without loss
  double extra_loss_ohm = 0;
};

// "screen", "physics", "nec2c".
std::string_view model_name(SweepModel::Kind kind);

struct SweepRequest {
  SweepLoop loop;
  // One group per band with --bands, else one for the whole range.
  std::vector<FrequencyGroup> groups;
  SweepFormat format = SweepFormat::text;
  BuildersCapacitor capacitor;
  SweepModel model;
};

// The request, or what is wrong with the options (one line, without the
// program's name).
std::variant<SweepRequest, std::string> sweep_request(const SweepOptions& options);

}  // namespace vortano
