#include "program/sweep_output.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/figure_table.h"
#include "calculator/loop_shapes.h"
#include "calculator/tuning_plan.h"
#include "console/number_display.h"
#include "physics/materials.h"
#include "platform/code_page_437.h"
#include "program/model_rows.h"

namespace vortano {

namespace {

// The row's fields, in the order of the CSV header and the JSON keys: the
// frequency, every figure of the figure table under its name, its marks,
// how the builder's capacitor meets the row, then the fault.
constexpr std::array<std::string_view, 2> capacitor_keys{"capacitor_tunes", "voltage_margin"};
constexpr std::size_t key_count =
    1 + row_figures.size() + sweep_marks.size() + capacitor_keys.size() + 1;
constexpr std::array<std::string_view, key_count> row_keys = [] {
  std::array<std::string_view, key_count> keys{"frequency_mhz"};
  std::size_t next = 1;
  for (const RowFigure& figure : row_figures) keys[next++] = figure.name;
  for (const SweepMark& mark : sweep_marks) keys[next++] = mark.name;
  for (const std::string_view key : capacitor_keys) keys[next++] = key;
  keys[next] = "fault";
  return keys;
}();

// A row figure by its name; a name the table does not have stops the build.
consteval const RowFigure& row_figure(std::string_view name) {
  for (const RowFigure& figure : row_figures) {
    if (figure.name == name) return figure;
  }
  throw "not a figure of calculator/figures.txt";
}

// The messages are code page 437 text, as the screen shows them.
std::string utf8_text(std::string_view text) {
  std::string utf8;
  for (const char c : text) utf8 += platform::code_page_437_utf8(static_cast<std::uint8_t>(c));
  return utf8;
}

// Every row in order, each handed to the format with its group and how
// the builder's capacitor meets it; then every summary and the plan.
struct SweepTotals {
  std::vector<SweepSummary> summaries;
  TuningPlan plan;
};

// The rows are asked for this many at a time: a model runs them side by
// side, and a long sweep holds no more than these.
constexpr std::size_t rows_at_once = 1024;

template <typename OnRow>
SweepTotals run_rows(const SweepRequest& request, const SweepRowSource& source, OnRow on_row) {
  SweepTotals totals{{}, TuningPlan(request.capacitor)};
  // Made whole before the first row is written: the module's memory then
  // does not grow between its writes, which node's WASI does not survive
  // for a list of a few hundred thousand bands.
  totals.summaries.reserve(request.groups.size());
  totals.plan.reserve_groups(request.groups.size());
  std::vector<SweepRow> rows;
  rows.reserve(rows_at_once);
  for (const FrequencyGroup& group : request.groups) {
    SweepSummary& summary = totals.summaries.emplace_back();
    summary.band = group.band;
    totals.plan.start_group(group.band);
    const std::span<const float> frequencies = group.frequencies_mhz;
    for (std::size_t first = 0; first < frequencies.size(); first += rows_at_once) {
      source.rows(frequencies.subspan(first, std::min(rows_at_once, frequencies.size() - first)),
                  rows);
      for (const SweepRow& row : rows) {
        const CapacitorFit fit = capacitor_fit(row, request.capacitor);
        summary.add(row);
        totals.plan.add(row, fit);
        on_row(group, row, fit);
      }
    }
  }
  totals.plan.finish(source);
  return totals;
}

// The model's name and its resistances' unit, which the screen's rows do
// not carry (theirs are hundredths of an ohm under "milliohm" labels).
bool screen_rows(const SweepRequest& request) {
  return request.model.kind == SweepModel::Kind::screen;
}

// A model's own columns after the fault: its other losses, its name and
// its resistances' unit.
constexpr std::array<std::string_view, 4> model_keys{"capacitor_esr", "extra_loss", "model",
                                                     "resistance_unit"};
constexpr std::string_view model_resistance_unit = "ohm";

std::string optional_figure_text(const std::optional<float>& value) {
  return value ? figure_text(*value) : std::string();
}

// CSV -----------------------------------------------------------------------

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void write_csv(const SweepRequest& request, const SweepRowSource& source, OutputWriter& out) {
  std::string line;
  for (std::string_view key : row_keys) {
    if (!line.empty()) line += ',';
    line += key;
  }
  const bool screen = screen_rows(request);
  if (!screen) {
    for (std::string_view key : model_keys) {
      line += ',';
      line += key;
    }
  }
  out.write(line + "\n");
  const std::string model_fields = screen ? std::string()
                                          : "," + std::string(model_name(request.model.kind)) +
                                                "," + std::string(model_resistance_unit);
  run_rows(request, source,
           [&](const FrequencyGroup&, const SweepRow& row, const CapacitorFit& fit) {
             line = figure_text(row.frequency_mhz);
             for (std::size_t i = 0; i < row_figures.size(); ++i) {
               line += ',';
               if (i < row.figures) line += figure_text(row_figures[i].of(row));
             }
             for (const SweepMark& mark : sweep_marks) line += row.*mark.member ? ",yes" : ",no";
             line += fit.tunes ? (*fit.tunes ? ",yes" : ",no") : ",";
             line += ',' + optional_figure_text(fit.margin);
             line += ',';
             line += csv_field(utf8_text(row.fault));
             if (!screen) {
               const bool computed = row.fault.empty();
               line += ',' + (computed ? figure_text(row.capacitor_esr_ohm) : std::string());
               line += ',' + (computed ? figure_text(row.extra_loss_ohm) : std::string());
               line += model_fields;
             }
             line += '\n';
             out.write(line);
           });
}

// JSON ----------------------------------------------------------------------

std::string json_string(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      static constexpr std::string_view hex = "0123456789abcdef";
      json += "\\u00";
      json += hex[byte >> 4];
      json += hex[byte & 0xF];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string json_band(const AmateurBand* band) {
  return band != nullptr ? json_string(band->name) : "null";
}

std::string json_figure(float value, bool present) {
  return json_string(present ? figure_text(value) : std::string());
}

std::string json_optional_figure(const std::optional<float>& value) {
  return json_string(optional_figure_text(value));
}

std::string_view coverage_word(BandCoverage::Coverage coverage) {
  switch (coverage) {
    case BandCoverage::Coverage::whole:
      return "whole";
    case BandCoverage::Coverage::part:
      return "part";
    case BandCoverage::Coverage::none:
      break;
  }
  return "none";
}

std::string json_plan(const TuningPlan& plan, const std::vector<SweepSummary>& summaries) {
  const bool tunable = plan.any_tunable();
  std::string json = "{\"rows\": " + std::to_string(plan.rows());
  json += ", \"faults\": " + std::to_string(plan.faults());
  json += ", \"not_tunable\": " + std::to_string(plan.not_tunable());
  json += ", \"min_corrected_capacitance_pf\": " +
          json_figure(plan.min_corrected_capacitance_pf(), tunable);
  json += ", \"max_corrected_capacitance_pf\": " +
          json_figure(plan.max_corrected_capacitance_pf(), tunable);
  json += ", \"capacitance_ratio\": " + json_optional_figure(plan.capacitance_ratio());
  json += ", \"max_capacitor_peak_kv\": " + json_figure(plan.max_peak_kv(), tunable);
  json += ", \"max_capacitor_peak_mhz\": " + json_figure(plan.max_peak_mhz(), tunable);
  json += ", \"max_current_rms_a\": " + json_figure(plan.max_current_a(), tunable);
  json += ", \"not_tunable_from_mhz\": " + json_optional_figure(plan.not_tunable_from_mhz());
  const BuildersCapacitor& capacitor = plan.capacitor();
  if (!capacitor.given()) {
    json += ", \"capacitor\": null";
  } else {
    json += ", \"capacitor\": {\"min_pf\": " + json_optional_figure(capacitor.min_pf) +
            ", \"max_pf\": " + json_optional_figure(capacitor.max_pf) +
            ", \"rating_kv\": " + json_optional_figure(capacitor.rating_kv) + "}";
  }
  json += ", \"bands\": [";
  for (std::size_t i = 0; i < plan.bands().size(); ++i) {
    const BandCoverage& band = plan.bands()[i];
    const bool tuned = band.tuned > 0;
    if (i > 0) json += ", ";
    json += "{\"band\": " + json_band(band.band);
    json += ", \"from_mhz\": " + json_string(figure_text(summaries[i].from_mhz));
    json += ", \"to_mhz\": " + json_string(figure_text(summaries[i].to_mhz));
    json += ", \"coverage\": ";
    json += capacitor.has_range() ? json_string(coverage_word(band.coverage())) : "null";
    json += ", \"tuned_from_mhz\": " + json_figure(band.tuned_from_mhz, tuned);
    json += ", \"tuned_to_mhz\": " + json_figure(band.tuned_to_mhz, tuned);
    json += ", \"least_margin\": " + json_optional_figure(band.least_margin) + "}";
  }
  return json + "]}";
}

// "model": the model, its resistances' unit and the loop as it alone knows
// it; the screen's rows have none.
std::string json_model(const SweepModel& model) {
  return "{\"name\": " + json_string(model_name(model.kind)) +
         ", \"resistance_unit\": " + json_string(model_resistance_unit) +
         ", \"material\": " + json_string(model.material) + ", \"conductivity_s_per_m\": " +
         json_string(figure_text(static_cast<float>(model.conductivity_s_per_m))) +
         ", \"turns\": " + std::to_string(model.turns) + ", \"turn_spacing_mm\": " +
         json_string(model.turns > 1 ? figure_text(static_cast<float>(model.turn_spacing_m * 1000))
                                     : std::string()) +
         ", \"capacitor_q\": " +
         json_string(model.capacitor_q > 0 ? figure_text(static_cast<float>(model.capacitor_q))
                                           : std::string()) +
         ", \"extra_loss_ohm\": " +
         json_string(figure_text(static_cast<float>(model.extra_loss_ohm))) + "}";
}

void write_json(const SweepRequest& request, const SweepRowSource& source, OutputWriter& out) {
  const SweepLoop& loop = request.loop;
  const bool screen = screen_rows(request);
  out.write("{\"loop\": {\"length_m\": " + json_string(figure_text(loop.length_m)) +
            ", \"conductor_mm\": " + json_string(figure_text(loop.conductor_mm)) +
            ", \"power_w\": " + json_string(figure_text(loop.power_w)) +
            ", \"shape\": " + json_string(words_of(loop.shape).word) +
            ", \"size\": {\"kind\": " + json_string(words_of(loop.size_kind).option) +
            ", \"value_m\": " + json_string(figure_text(loop.size_m)) + "}},\n" +
            (screen ? std::string() : " \"model\": " + json_model(request.model) + ",\n") +
            " \"rows\": [");
  bool first = true;
  std::string line;
  const SweepTotals totals = run_rows(
      request, source,
      [&](const FrequencyGroup& group, const SweepRow& row, const CapacitorFit& fit) {
        line = first ? "\n  {\"band\": " : ",\n  {\"band\": ";
        first = false;
        line += json_band(group.band);
        line += ", \"frequency_mhz\": " + json_string(figure_text(row.frequency_mhz));
        for (std::size_t i = 0; i < row_figures.size(); ++i) {
          line += ", \"";
          line += row_figures[i].name;
          line += "\": ";
          line += json_figure(row_figures[i].of(row), i < row.figures);
        }
        for (const SweepMark& mark : sweep_marks) {
          line += ", \"";
          line += mark.name;
          line += row.*mark.member ? "\": true" : "\": false";
        }
        line += ", \"capacitor_tunes\": ";
        line += fit.tunes ? (*fit.tunes ? "true" : "false") : "null";
        line += ", \"voltage_margin\": " + json_optional_figure(fit.margin);
        line += ", \"fault\": " + json_string(utf8_text(row.fault));
        if (!screen) {
          line += ", \"capacitor_esr\": " + json_figure(row.capacitor_esr_ohm, row.fault.empty());
          line += ", \"extra_loss\": " + json_figure(row.extra_loss_ohm, row.fault.empty());
        }
        line += "}";
        out.write(line);
      });
  out.write("\n ],\n \"summary\": [");
  first = true;
  for (const SweepSummary& summary : totals.summaries) {
    const bool tunable = summary.any_tunable();
    line = first ? "\n  {\"band\": " : ",\n  {\"band\": ";
    first = false;
    line += json_band(summary.band);
    line += ", \"from_mhz\": " + json_string(figure_text(summary.from_mhz));
    line += ", \"to_mhz\": " + json_string(figure_text(summary.to_mhz));
    line += ", \"rows\": " + std::to_string(summary.rows);
    line += ", \"faults\": " + std::to_string(summary.faults);
    line += ", \"not_tunable\": " + std::to_string(summary.not_tunable);
    line += ", \"min_corrected_capacitance_pf\": " +
            json_figure(summary.min_corrected_capacitance_pf, tunable);
    line += ", \"max_corrected_capacitance_pf\": " +
            json_figure(summary.max_corrected_capacitance_pf, tunable);
    line += ", \"max_capacitor_peak_kv\": " + json_figure(summary.max_capacitor_peak_kv, tunable);
    line += summary.over_third_wavelength ? ", \"over_third_wavelength\": true}"
                                          : ", \"over_third_wavelength\": false}";
    out.write(line);
  }
  out.write("\n ],\n \"plan\": " + json_plan(totals.plan, totals.summaries) + "}\n");
}

// Text ----------------------------------------------------------------------

// The table's columns: the frequency, then seven figures, each right-aligned
// in its width with at least one blank before it; the length in wavelengths
// is wider, for a short loop's is an exponent form. 75 columns, and the mark
// of a long loop after them. A column whose figures are wider (exponent
// forms) is widened to its widest, the same in every row.
constexpr std::size_t column_count = 8;
using ColumnWidths = std::array<std::size_t, column_count>;
constexpr ColumnWidths usual_widths{8, 9, 9, 9, 9, 9, 9, 13};
constexpr std::string_view third_mark = "*";

void put_frequency(std::string& line, std::string_view text, const ColumnWidths& widths) {
  line.append(text.size() < widths[0] ? widths[0] - text.size() : 0, ' ');
  line += text;
}

std::string table_line(std::span<const std::string_view, column_count> cells,
                       const ColumnWidths& widths) {
  std::string line;
  put_frequency(line, cells[0], widths);
  for (std::size_t i = 1; i < column_count; ++i) {
    line.append(widths[i] - cells[i].size(), ' ');
    line += cells[i];
  }
  return line + "\n";
}

// The text table's columns after the frequency: a figure each, under two
// lines of heading. The capacitance is the corrected one: what the
// capacitor must add; the voltage is the capacitor's peak.
struct TextColumn {
  std::string_view top;
  std::string_view bottom;
  const RowFigure& figure;
};

constexpr std::array<TextColumn, column_count - 1> text_columns{{
    {"effic.", "%", row_figure("efficiency_percent")},
    {"band", "kHz", row_figure("bandwidth_khz")},
    {"", "Q", row_figure("quality_factor")},
    {"peak", "kV", row_figure("capacitor_peak_kv")},
    {"current", "A RMS", row_figure("current_rms_a")},
    {"tuning", "pF", row_figure("corrected_capacitance_pf")},
    {"length", "lambda", row_figure("length_wavelengths")},
}};

constexpr std::string_view not_tunable_mark = "!";

// The cells of a row that computed.
std::array<std::string, column_count> row_cells(const SweepRow& row) {
  std::array<std::string, column_count> cells{figure_text(row.frequency_mhz)};
  for (std::size_t i = 0; i < text_columns.size(); ++i)
    cells[i + 1] = figure_text(text_columns[i].figure.of(row));
  return cells;
}

// The usual widths, each widened to hold its column's widest cell with a
// blank before it; the rows are computed once for this and once to be
// written, rather than held.
ColumnWidths column_widths(const SweepRequest& request, const SweepRowSource& source) {
  ColumnWidths widths = usual_widths;
  run_rows(request, source, [&](const FrequencyGroup&, const SweepRow& row, const CapacitorFit&) {
    if (!row.fault.empty()) {
      widths[0] = std::max(widths[0], figure_text(row.frequency_mhz).size());
      return;
    }
    const auto cells = row_cells(row);
    widths[0] = std::max(widths[0], cells[0].size());
    for (std::size_t i = 1; i < column_count; ++i) {
      widths[i] = std::max(widths[i], cells[i].size() + 1);
    }
  });
  return widths;
}

// "Circular loop of 3.141593 m of conductor (pi x diameter 1 m)"
// "Conductor diameter 22 mm, power 100 W"
// "Physics model: aluminium (3.77E+07 S/m), 2 turns 30 mm apart, capacitor
// Q 1000, extra loss .1 ohm"
std::string model_line(const SweepModel& model) {
  std::string line = model.kind == SweepModel::Kind::nec2c ? "NEC-2 (nec2c): " : "Physics model: ";
  line += model.material;
  if (physics::conductivity_of(model.material))
    line += " (" + figure_text(static_cast<float>(model.conductivity_s_per_m)) + " S/m)";
  else
    line += " S/m";
  if (model.turns > 1) {
    line += ", " + std::to_string(model.turns) + " turns " +
            figure_text(static_cast<float>(model.turn_spacing_m * 1000)) + " mm apart";
  }
  if (model.capacitor_q > 0)
    line += ", capacitor Q " + figure_text(static_cast<float>(model.capacitor_q));
  if (model.extra_loss_ohm > 0)
    line += ", extra loss " + figure_text(static_cast<float>(model.extra_loss_ohm)) + " ohm";
  return line + "\n";
}

std::string text_header(const SweepLoop& loop) {
  const ShapeWords& shape = words_of(loop.shape);
  std::string header(shape.title);
  header += " of " + figure_text(loop.length_m) + " m of conductor";
  if (loop.size_kind != LoopSize::length) {
    header += " (";
    header += loop.size_kind == LoopSize::side ? std::to_string(shape.sides) : "pi";
    header +=
        " x " + std::string(words_of(loop.size_kind).name) + " " + figure_text(loop.size_m) + " m)";
  }
  header += "\nConductor diameter " + figure_text(loop.conductor_mm) + " mm, power " +
            figure_text(loop.power_w) + " W\n\n";
  return header;
}

// "  40 m, 7-7.2 MHz: 203.6848 to 218.5221 pF, 5.640069 kV"
std::string group_name(const AmateurBand* band, float from_mhz, float to_mhz) {
  std::string name = "  ";
  if (band != nullptr) name += std::string(band->name) + " m, ";
  // A dash between the edges would read as a minus beside a negative one.
  const bool negative = from_mhz < 0 || to_mhz < 0;
  return name + figure_text(from_mhz) + (negative ? " to " : "-") + figure_text(to_mhz) + " MHz: ";
}

std::string text_summary(const SweepSummary& summary) {
  std::string line = group_name(summary.band, summary.from_mhz, summary.to_mhz);
  if (!summary.computed()) return line + "every row faulted\n";
  if (!summary.any_tunable()) {
    line += "not tunable";
  } else {
    line += figure_text(summary.min_corrected_capacitance_pf) + " to " +
            figure_text(summary.max_corrected_capacitance_pf) + " pF, " +
            figure_text(summary.max_capacitor_peak_kv) + " kV";
    if (summary.not_tunable > 0)
      line += ", " + std::to_string(summary.not_tunable) + " not tunable";
  }
  if (summary.faults > 0) line += ", " + std::to_string(summary.faults) + " faulted";
  if (summary.over_third_wavelength) line += " " + std::string(third_mark);
  return line + "\n";
}

// "Tuning plan over every row:"
// "  corrected capacitance 45.42313 to 216.7389 pF, ratio 4.771558"
// "  highest peak voltage 8.312744 kV at 14 MHz, highest current 53.68205 A RMS"
// "  not tunable from 9.75 MHz (3 rows)"
std::string text_plan(const TuningPlan& plan) {
  std::string text = "\nTuning plan over every row:\n";
  if (plan.rows() == plan.faults()) {
    text += "  every row faulted\n";
  } else if (!plan.any_tunable()) {
    text += "  no row can be tuned\n";
  } else {
    text += "  corrected capacitance " + figure_text(plan.min_corrected_capacitance_pf()) + " to " +
            figure_text(plan.max_corrected_capacitance_pf()) + " pF";
    if (const auto ratio = plan.capacitance_ratio()) text += ", ratio " + figure_text(*ratio);
    text += "\n  highest peak voltage " + figure_text(plan.max_peak_kv()) + " kV at " +
            figure_text(plan.max_peak_mhz()) + " MHz, highest current " +
            figure_text(plan.max_current_a()) + " A RMS\n";
  }
  if (plan.not_tunable() > 0) {
    const std::string rows =
        std::to_string(plan.not_tunable()) + (plan.not_tunable() == 1 ? " row" : " rows");
    if (const auto from = plan.not_tunable_from_mhz()) {
      text += "  not tunable from " + figure_text(*from) + " MHz (" + rows + ")\n";
    } else {
      text += "  not tunable: " + rows + "\n";
    }
  }
  return text;
}

// "Capacitor 7-250 pF, rated 10 kV peak:"
// "  40 m, 7-7.2 MHz: tuned whole, least margin 1.28423"
// "  20 m, 14-14.35 MHz: tuned 14-14.2 MHz only, least margin .9300001 (arcs)"
std::string text_capacitor(const TuningPlan& plan, const std::vector<SweepSummary>& summaries) {
  const BuildersCapacitor& capacitor = plan.capacitor();
  if (!capacitor.given()) return {};
  std::string text = "Capacitor";
  if (capacitor.has_range())
    text += " " + figure_text(*capacitor.min_pf) + "-" + figure_text(*capacitor.max_pf) + " pF";
  if (capacitor.has_range() && capacitor.rating_kv) text += ",";
  if (capacitor.rating_kv) text += " rated " + figure_text(*capacitor.rating_kv) + " kV peak";
  text += ":\n";
  for (std::size_t i = 0; i < plan.bands().size(); ++i) {
    const BandCoverage& band = plan.bands()[i];
    std::string line = group_name(band.band, summaries[i].from_mhz, summaries[i].to_mhz);
    std::string_view comma;
    if (capacitor.has_range()) {
      switch (band.coverage()) {
        case BandCoverage::Coverage::whole:
          line += "tuned whole";
          break;
        case BandCoverage::Coverage::part:
          line += "tuned " + figure_text(band.tuned_from_mhz) + "-" +
                  figure_text(band.tuned_to_mhz) + " MHz only";
          break;
        case BandCoverage::Coverage::none:
          line += "not tuned";
          break;
      }
      comma = ", ";
    }
    if (band.least_margin) {
      line += std::string(comma) + "least margin " + figure_text(*band.least_margin);
      if (*band.least_margin < 1) line += " (arcs)";
    } else if (!capacitor.has_range()) {
      line += "no row can be tuned";
    }
    text += line + "\n";
  }
  return text;
}

void write_text(const SweepRequest& request, const SweepRowSource& source, OutputWriter& out) {
  std::string header = text_header(request.loop);
  const bool screen = screen_rows(request);
  if (!screen) header.insert(header.size() - 1, model_line(request.model));
  out.write(header);
  const ColumnWidths widths = column_widths(request, source);
  std::array<std::string_view, column_count> top{""};
  std::array<std::string_view, column_count> bottom{"MHz"};
  for (std::size_t i = 0; i < text_columns.size(); ++i) {
    top[i + 1] = text_columns[i].top;
    bottom[i + 1] = text_columns[i].bottom;
  }
  out.write(table_line(top, widths));
  out.write(table_line(bottom, widths));
  bool any_not_tunable = false;
  const SweepTotals totals = run_rows(
      request, source, [&](const FrequencyGroup&, const SweepRow& row, const CapacitorFit&) {
        if (!row.fault.empty()) {
          std::string line;
          put_frequency(line, figure_text(row.frequency_mhz), widths);
          out.write(line + "  " + std::string(row.fault) + "\n");
          return;
        }
        const auto texts = row_cells(row);
        std::array<std::string_view, column_count> cells;
        for (std::size_t i = 0; i < column_count; ++i) cells[i] = texts[i];
        std::string line = table_line(cells, widths);
        line.pop_back();
        if (row.over_third_wavelength) line += third_mark;
        if (!row.tunable) {
          line += not_tunable_mark;
          any_not_tunable = true;
        }
        out.write(line + "\n");
      });
  out.write("\nCorrected capacitor range and highest peak voltage:\n");
  bool over_third = false;
  for (const SweepSummary& summary : totals.summaries) {
    out.write(text_summary(summary));
    over_third = over_third || summary.over_third_wavelength;
  }
  out.write(text_plan(totals.plan));
  out.write(text_capacitor(totals.plan, totals.summaries));
  if (over_third) {
    out.write(
        screen ? "* the conductor is longer than 1/3 wavelength, past what the formulas hold for\n"
               : "* the conductor is longer than 1/3 wavelength\n");
  }
  if (any_not_tunable) {
    out.write(
        screen ? "! not tunable: the loop's own capacitance, as estimated, is more than it needs\n"
               : "! not tunable: the loop is past its own resonance\n");
  }
}

}  // namespace

void write_sweep(const SweepRequest& request, OutputWriter& output) {
  const std::unique_ptr<SweepRowSource> source = open_sweep_rows(request);
  // NEC-2's rows, and its search for where the loop stops being tunable,
  // are all run before a byte is written: a run that fails then leaves no
  // output, and none of wrong figures.
  if (request.model.kind == SweepModel::Kind::nec2c) {
    // Every row in one go, so that they all run side by side and the
    // progress counts them all.
    std::vector<float> frequencies;
    for (const FrequencyGroup& group : request.groups) {
      frequencies.insert(frequencies.end(), group.frequencies_mhz.begin(),
                         group.frequencies_mhz.end());
    }
    std::vector<SweepRow> rows;
    source->rows(frequencies, rows);
    run_rows(request, *source, [](const FrequencyGroup&, const SweepRow&, const CapacitorFit&) {});
  }
  switch (request.format) {
    case SweepFormat::csv:
      write_csv(request, *source, output);
      return;
    case SweepFormat::json:
      write_json(request, *source, output);
      return;
    case SweepFormat::text:
      break;
  }
  write_text(request, *source, output);
}

}  // namespace vortano
