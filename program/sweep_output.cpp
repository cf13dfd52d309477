#include "program/sweep_output.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/result_labels.h"
#include "platform/code_page_437.h"

namespace vortano {

namespace {

// The row's fields, in the order of the CSV header and the JSON keys: the
// frequency, the results screen's twelve figures under their names, then the
// sweep's own.
constexpr std::array<std::string_view, 18> row_keys = [] {
  std::array<std::string_view, 18> keys{"frequency_mhz"};
  std::size_t next = 1;
  for (const ResultLabel& label : result_labels) keys[next++] = label.name;
  for (const std::string_view own : {"peak_voltage_kv", "loop_current_a", "length_wavelengths",
                                     "over_third_wavelength", "fault"})
    keys[next++] = own;
  return keys;
}();

constexpr std::size_t figure_count = 15;

// The fifteen figures after the frequency, as the screen shows them.
std::array<float, figure_count> figures_of(const SweepRow& row) {
  const LoopResults& r = row.results;
  return {r.radiation_resistance,
          r.loss_resistance,
          r.efficiency_percent,
          r.efficiency_db,
          r.inductance_uh,
          r.reactance_ohm,
          r.quality_factor,
          r.bandwidth_khz,
          r.voltage_kv,
          r.tuning_capacitance_pf,
          r.distributed_capacitance_pf,
          r.corrected_capacitance_pf,
          row.peak_voltage_kv,
          row.loop_current_a,
          row.length_wavelengths};
}

// The messages are code page 437 text, as the screen shows them.
std::string utf8_text(std::string_view text) {
  std::string utf8;
  for (const char c : text) utf8 += platform::code_page_437_utf8(static_cast<std::uint8_t>(c));
  return utf8;
}

std::string_view size_kind_name(LoopSize kind) {
  switch (kind) {
    case LoopSize::loop_diameter:
      return "loop-diameter";
    case LoopSize::side:
      return "side";
    case LoopSize::length:
      break;
  }
  return "length";
}

// Computes every row in order and hands each to the format, with the
// summary of its group; then every summary.
template <typename OnRow>
std::vector<SweepSummary> run_rows(const SweepRequest& request, OnRow on_row) {
  // Made whole before the first row is written: the module's memory then
  // does not grow between its writes, which node's WASI does not survive
  // for a list of a few hundred thousand bands.
  std::vector<SweepSummary> summaries;
  summaries.reserve(request.groups.size());
  const SweepCalculator calculator(request.loop);
  for (const FrequencyGroup& group : request.groups) {
    SweepSummary& summary = summaries.emplace_back();
    summary.band = group.band;
    for (const float frequency : group.frequencies_mhz) {
      const SweepRow row = calculator.row(frequency);
      summary.add(row);
      on_row(group, row);
    }
  }
  return summaries;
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

void write_csv(const SweepRequest& request, OutputWriter& out) {
  std::string line;
  for (std::string_view key : row_keys) {
    if (!line.empty()) line += ',';
    line += key;
  }
  out.write(line + "\n");
  run_rows(request, [&](const FrequencyGroup&, const SweepRow& row) {
    line = figure_text(row.frequency_mhz);
    const bool computed = row.fault.empty();
    for (const float figure : figures_of(row)) {
      line += ',';
      if (computed) line += figure_text(figure);
    }
    line += row.over_third_wavelength ? ",yes," : ",no,";
    line += csv_field(utf8_text(row.fault));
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

void write_json(const SweepRequest& request, OutputWriter& out) {
  const SweepLoop& loop = request.loop;
  out.write("{\"loop\": {\"length_m\": " + json_string(figure_text(loop.length_m)) +
            ", \"conductor_mm\": " + json_string(figure_text(loop.conductor_mm)) +
            ", \"power_w\": " + json_string(figure_text(loop.power_w)) +
            ", \"shape\": " + json_string(shape_english_name(loop.shape)) +
            ", \"size\": {\"kind\": " + json_string(size_kind_name(loop.size_kind)) +
            ", \"value_m\": " + json_string(figure_text(loop.size_m)) + "}},\n \"rows\": [");
  bool first = true;
  std::string line;
  const std::vector<SweepSummary> summaries =
      run_rows(request, [&](const FrequencyGroup& group, const SweepRow& row) {
        line = first ? "\n  {\"band\": " : ",\n  {\"band\": ";
        first = false;
        line += json_band(group.band);
        line += ", \"frequency_mhz\": " + json_string(figure_text(row.frequency_mhz));
        const bool computed = row.fault.empty();
        const auto figures = figures_of(row);
        for (std::size_t i = 0; i < figure_count; ++i) {
          line += ", \"";
          line += row_keys[i + 1];
          line += "\": ";
          line += json_figure(figures[i], computed);
        }
        line += row.over_third_wavelength ? ", \"over_third_wavelength\": true"
                                          : ", \"over_third_wavelength\": false";
        line += ", \"fault\": " + json_string(utf8_text(row.fault)) + "}";
        out.write(line);
      });
  out.write("\n ],\n \"summary\": [");
  first = true;
  for (const SweepSummary& summary : summaries) {
    const bool computed = summary.computed();
    line = first ? "\n  {\"band\": " : ",\n  {\"band\": ";
    first = false;
    line += json_band(summary.band);
    line += ", \"from_mhz\": " + json_string(figure_text(summary.from_mhz));
    line += ", \"to_mhz\": " + json_string(figure_text(summary.to_mhz));
    line += ", \"rows\": " + std::to_string(summary.rows);
    line += ", \"faults\": " + std::to_string(summary.faults);
    line += ", \"min_corrected_capacitance_pf\": " +
            json_figure(summary.min_corrected_capacitance_pf, computed);
    line += ", \"max_corrected_capacitance_pf\": " +
            json_figure(summary.max_corrected_capacitance_pf, computed);
    line += ", \"max_peak_voltage_kv\": " + json_figure(summary.max_peak_voltage_kv, computed);
    line += summary.over_third_wavelength ? ", \"over_third_wavelength\": true}"
                                          : ", \"over_third_wavelength\": false}";
    out.write(line);
  }
  out.write("\n ]}\n");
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

// The cells of a row that computed.
std::array<std::string, column_count> row_cells(const SweepRow& row) {
  const LoopResults& r = row.results;
  return {
      figure_text(row.frequency_mhz),
      figure_text(r.efficiency_percent),
      figure_text(r.bandwidth_khz),
      figure_text(r.quality_factor),
      figure_text(row.peak_voltage_kv),
      figure_text(row.loop_current_a),
      figure_text(r.corrected_capacitance_pf),
      figure_text(row.length_wavelengths),
  };
}

// The usual widths, each widened to hold its column's widest cell with a
// blank before it; the rows are computed once for this and once to be
// written, rather than held.
ColumnWidths column_widths(const SweepRequest& request) {
  ColumnWidths widths = usual_widths;
  run_rows(request, [&](const FrequencyGroup&, const SweepRow& row) {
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

std::string_view shape_title(LoopShape shape) {
  switch (shape) {
    case LoopShape::octagon:
      return "Octagonal loop";
    case LoopShape::square:
      return "Square loop";
    case LoopShape::circle:
      break;
  }
  return "Circular loop";
}

// "Circular loop of 3.141593 m of conductor (pi x diameter 1 m)"
// "Conductor diameter 22 mm, power 100 W"
std::string text_header(const SweepLoop& loop) {
  std::string header(shape_title(loop.shape));
  header += " of " + figure_text(loop.length_m) + " m of conductor";
  if (loop.size_kind == LoopSize::loop_diameter) {
    header += " (pi x diameter " + figure_text(loop.size_m) + " m)";
  } else if (loop.size_kind == LoopSize::side) {
    header += loop.shape == LoopShape::octagon ? " (8 x side " : " (4 x side ";
    header += figure_text(loop.size_m) + " m)";
  }
  header += "\nConductor diameter " + figure_text(loop.conductor_mm) + " mm, power " +
            figure_text(loop.power_w) + " W\n\n";
  return header;
}

// "  40 m, 7-7.2 MHz: 203.6848 to 218.5221 pF, 5.640069 kV"
std::string text_summary(const SweepSummary& summary) {
  std::string line = "  ";
  if (summary.band != nullptr) line += std::string(summary.band->name) + " m, ";
  // A dash between the edges would read as a minus beside a negative one.
  const bool negative = summary.from_mhz < 0 || summary.to_mhz < 0;
  line += figure_text(summary.from_mhz) + (negative ? " to " : "-") + figure_text(summary.to_mhz) +
          " MHz: ";
  if (!summary.computed()) return line + "every row faulted\n";
  line += figure_text(summary.min_corrected_capacitance_pf) + " to " +
          figure_text(summary.max_corrected_capacitance_pf) + " pF, " +
          figure_text(summary.max_peak_voltage_kv) + " kV";
  if (summary.faults > 0) line += ", " + std::to_string(summary.faults) + " faulted";
  if (summary.over_third_wavelength) line += " " + std::string(third_mark);
  return line + "\n";
}

void write_text(const SweepRequest& request, OutputWriter& out) {
  out.write(text_header(request.loop));
  const ColumnWidths widths = column_widths(request);
  // The capacitance is the corrected one: what the capacitor must add.
  static constexpr std::array<std::string_view, column_count> top{
      "", "effic.", "band", "", "peak", "current", "tuning", "length"};
  static constexpr std::array<std::string_view, column_count> bottom{"MHz", "%", "kHz", "Q",
                                                                     "kV",  "A", "pF",  "lambda"};
  out.write(table_line(top, widths));
  out.write(table_line(bottom, widths));
  const std::vector<SweepSummary> summaries =
      run_rows(request, [&](const FrequencyGroup&, const SweepRow& row) {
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
        if (row.over_third_wavelength) {
          line.pop_back();
          line.append(third_mark).push_back('\n');
        }
        out.write(line);
      });
  out.write("\nCorrected capacitor range and highest peak voltage:\n");
  bool over_third = false;
  for (const SweepSummary& summary : summaries) {
    out.write(text_summary(summary));
    over_third = over_third || summary.over_third_wavelength;
  }
  if (over_third) {
    out.write("* the conductor is longer than 1/3 wavelength, past what the formulas hold for\n");
  }
}

}  // namespace

void write_sweep(const SweepRequest& request, OutputWriter& output) {
  switch (request.format) {
    case SweepFormat::csv:
      write_csv(request, output);
      return;
    case SweepFormat::json:
      write_json(request, output);
      return;
    case SweepFormat::text:
      break;
  }
  write_text(request, output);
}

}  // namespace vortano
