// make validate: a table of loops through the physics model, the screen's
// formulas (in double, the screen's constants) and NEC-2, and a report of
// each figure's deviation from NEC-2 by size in wavelengths and by shape:
// REPORT_DIR/validation.md and REPORT_DIR/deviation.svg.
// usage: loop_validation REPORT_DIR
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "nec2/nec_engine.h"
#include "physics/physics_model.h"
#include "tests/validation/screen_formulas.h"

namespace {

using namespace vortano;
using physics::LoopDesign;
using physics::LoopFigures;
using physics::Shape;

constexpr double speed_of_light = 299792458.0;
// The table is the product of these four arrays, 3 × 5 × 3 × 9 = 405 designs, less those main()
// drops for being too long in wavelengths, which leaves 333.
constexpr std::array lengths_m{1.0, 2.0, 3.0, 5.0, 8.0};
constexpr std::array conductors_mm{10.0, 22.0, 40.0};
constexpr std::array frequencies_mhz{3.6, 5.3, 7.1, 10.1, 14.2, 18.1, 21.2, 24.9, 28.5};
// Row and Resonance keep the Shape value itself as an index, which the report compares with
// positions in this array and prints under the heading circle / octagon / square. The enumerators
// must therefore be 0, 1, 2 in this order.
constexpr std::array shapes{Shape::circle, Shape::octagon, Shape::square};

// Bands of the perimeter in wavelengths: [from, to).
constexpr std::array band_edges{0.0, 0.05, 0.10, 0.15, 0.20, 0.25, 0.33};
// The headings and the drawing's caption also spell out 5 % as text, to be changed along with
// this.
constexpr double goal_percent = 5;
constexpr double goal_wavelengths = 0.25;

// The member pointer lets one loop read the same figure from the results of NEC-2, the physics
// model and the screen's formulas.
struct Figure {
  const char* name;
  double LoopFigures::*member;
};
// The position here is the index f everywhere: in a Row's arrays, in the tables' lines and in the
// drawing's panels. A new entry extends all of these by itself.
constexpr std::array figures{
    Figure{"radiation resistance", &LoopFigures::radiation_resistance_ohm},
    Figure{"loss resistance", &LoopFigures::loss_resistance_ohm},
    Figure{"efficiency", &LoopFigures::efficiency_percent},
    Figure{"inductance (low frequency)", &LoopFigures::inductance_uh},
    Figure{"reactance", &LoopFigures::reactance_ohm},
    Figure{"Q", &LoopFigures::quality_factor},
    Figure{"bandwidth", &LoopFigures::bandwidth_khz},
    Figure{"corrected capacitance", &LoopFigures::corrected_capacitance_pf},
};

struct Row {
  std::size_t shape;
  double wavelengths;
  std::array<double, figures.size()> physics, screen;  // deviations, %
};

struct Resonance {
  std::size_t shape;
  double length_m, conductor_mm, nec, physics, screen;  // wavelengths
};

// Signed, in percent of the reference: 10.5 against 10 gives +5. A reference of zero gives no
// finite result.
double deviation(double model, double reference) {
  return 100 * (model / reference - 1);
}

// Sorts its own copy. An even count takes the mean of the middle two: 1, 2, 4, 9 gives 3. No
// values give NAN, which percent() shows as a dash. The values themselves must not be NaN, which
// std::sort cannot order.
double median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const auto n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One decimal below 10 in size, none from there on: 3.14 becomes +3.1 and -12.3 becomes -12.
std::string percent(double value) {
  if (std::isnan(value)) return "–";
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), std::abs(value) < 10 ? "%+.1f" : "%+.0f", value);
  return text.data();
}

// The NEC-2 self-resonance: where the feed's susceptance crosses zero,
// scanned from 0.3 to 0.7 wavelengths.
std::optional<double> nec_resonance(nec2::Nec2Engine& engine, const LoopDesign& base) {
  std::vector<double> frequencies;
  // The bound lies a little above 0.70 so that rounding in the repeated sums cannot lose the last
  // step; 41 frequencies result.
  for (double w = 0.30; w <= 0.701; w += 0.01)
    frequencies.push_back(w * speed_of_light / base.perimeter_m);
  const auto solutions = engine.solve(base, frequencies, false);
  for (std::size_t i = 1; i < solutions.size(); ++i) {
    const double b0 = (1.0 / solutions[i - 1].impedance_ohm).imag();
    const double b1 = (1.0 / solutions[i].impedance_ohm).imag();
    // Takes the first crossing upwards, where the feed turns from inductive to capacitive; a
    // downward one is passed over. As b0 is below zero and b1 is not, the divisor b1 - b0 is
    // positive.
    if (b0 < 0 && b1 >= 0) {
      // Linear interpolation between the two steps: b0 = -1 and b1 = 3 put the zero a quarter of
      // the way along.
      const double f =
          solutions[i - 1].frequency_hz +
          (solutions[i].frequency_hz - solutions[i - 1].frequency_hz) * (-b0) / (b1 - b0);
      return f * base.perimeter_m / speed_of_light;
    }
  }
  // No crossing in the scanned range; main() then leaves the loop out of the comparison.
  return std::nullopt;
}

void write_svg(const std::vector<Row>& rows, const std::filesystem::path& path) {
  constexpr int panel_w = 300, panel_h = 200, columns = 4, margin = 40;
  constexpr double span = 40;  // ±%
  // Rounded up, so that a part-filled last row gets its space: 8 figures in 4 columns give (8 + 3)
  // / 4 = 2.
  const int rows_of_panels = (static_cast<int>(figures.size()) + columns - 1) / columns;
  std::ofstream svg(path);
  svg << std::fixed << std::setprecision(1);
  const int width = columns * (panel_w + margin) + margin,
            height = rows_of_panels * (panel_h + margin) + 2 * margin;
  svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
      << "' font-family='sans-serif' font-size='11'>\n<rect width='100%' height='100%' "
         "fill='white'/>\n";
  svg << "<text x='" << margin << "' y='20' font-size='13'>Deviation from NEC-2 (%, clipped at ±"
      << static_cast<int>(span)
      << ") against the perimeter in wavelengths (0 to 0.33): physics model blue, screen's "
         "formulas "
         "orange; band: ±5 %</text>\n";
  for (std::size_t f = 0; f < figures.size(); ++f) {
    // Panels fill row by row: f = 5 is the second column of the second row, at x0 = 380 and y0 =
    // 320.
    const int x0 = margin + static_cast<int>(f % columns) * (panel_w + margin);
    const int y0 = 2 * margin + static_cast<int>(f / columns) * (panel_h + margin);
    // The 0.33 matches the last band edge, at which main() cuts the table; the two must change
    // together, or dots leave the panel or bunch up in it.
    const auto px = [&](double w) { return x0 + w / 0.33 * panel_w; };
    // SVG's y grows downwards, hence the minus: 0 % is at y0 + 100, +5 % at y0 + 87.5, and +40 %
    // or more on the top edge.
    const auto py = [&](double d) {
      return y0 + panel_h / 2.0 - std::clamp(d, -span, span) / span * panel_h / 2;
    };
    svg << "<rect x='" << x0 << "' y='" << y0 << "' width='" << panel_w << "' height='" << panel_h
        << "' fill='none' stroke='#888'/>\n";
    // A rectangle starts at its top, which is the positive limit; its height is 112.5 - 87.5 = 25.
    // It comes before the dots so that they are drawn over it.
    svg << "<rect x='" << x0 << "' y='" << py(goal_percent) << "' width='" << panel_w
        << "' height='" << py(-goal_percent) - py(goal_percent) << "' fill='#dfd'/>\n";
    svg << "<line x1='" << px(goal_wavelengths) << "' y1='" << y0 << "' x2='"
        << px(goal_wavelengths) << "' y2='" << y0 + panel_h
        << "' stroke='#bbb' stroke-dasharray='3,3'/>\n";
    svg << "<text x='" << x0 << "' y='" << y0 - 5 << "'>" << figures[f].name << "</text>\n";
    for (const double w : {0.1, 0.2, 0.3}) {
      svg << "<text x='" << px(w) - 8 << "' y='" << y0 + panel_h + 12 << "'>" << w << "</text>\n";
    }
    for (const double d : {-span, -goal_percent, goal_percent, span}) {
      // showpos would stay in force for the coordinates that follow if it were not undone. The
      // cast drops the decimal that the stream's fixed format would print.
      svg << "<text x='" << x0 - 26 << "' y='" << py(d) + 4 << "'>" << std::showpos
          << static_cast<int>(d) << std::noshowpos << "</text>\n";
    }
    // Each model's dots as one path of round dots of zero length.
    for (const bool physics : {false, true}) {
      // The round cap is what makes a segment of zero length visible. Physics comes second, so its
      // dots cover the screen's where they meet.
      svg << "<path stroke='" << (physics ? "#06c" : "#e80")
          << "' stroke-width='3.2' stroke-linecap='round' d='";
      for (const auto& row : rows) {
        svg << "M" << px(row.wavelengths) << " " << py((physics ? row.physics : row.screen)[f])
            << "h0";
      }
      svg << "'/>\n";
    }
  }
  svg << "</svg>\n";
}

}  // namespace

// Computes the whole table, then the resonances, then builds the report from both. Status 0 means
// that this ran through, whatever the deviations: missing the goal does not change it. Wrong usage
// gives 2, a ModelError from the table's figures 1.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: loop_validation REPORT_DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  auto runner = platform::open_process_runner();
  // The engine is given a plain pointer, so the runner is declared first and thus destroyed after
  // it.
  nec2::Nec2Engine engine(runner.get());
  physics::PhysicsModel physics_model;

  std::vector<LoopDesign> designs;
  for (const auto shape : shapes) {
    for (const double length : lengths_m) {
      for (const double conductor : conductors_mm) {
        for (const double mhz : frequencies_mhz) {
          LoopDesign d;
          d.shape = shape;
          d.perimeter_m = length;
          d.conductor_diameter_m = conductor / 1e3;
          d.frequency_hz = mhz * 1e6;
          // 5 m at 18.1 MHz is 0.302 wavelengths and stays; at 21.2 MHz it is 0.354 and is
          // dropped.
          if (length * d.frequency_hz / speed_of_light < band_edges.back()) designs.push_back(d);
        }
      }
    }
  }
  std::vector<LoopFigures> nec, physics;
  try {
    // Both results are read by the index of the design below, so each must hold one entry per
    // design, in the same order.
    nec = engine.figures(designs);
    physics = physics_model.figures(designs);
  } catch (const physics::ModelError& e) {
    std::cerr << "loop_validation: " << e.what() << "\n";
    return 1;
  }
  std::vector<Row> rows;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    const auto screen = validation::screen_figures(designs[i]);
    Row row{static_cast<std::size_t>(designs[i].shape), nec[i].perimeter_wavelengths, {}, {}};
    for (std::size_t f = 0; f < figures.size(); ++f) {
      const double reference = nec[i].*figures[f].member;
      row.physics[f] = deviation(physics[i].*figures[f].member, reference);
      row.screen[f] = deviation(screen.*figures[f].member, reference);
    }
    rows.push_back(row);
  }
  std::vector<Resonance> resonances;
  for (const auto shape : shapes) {
    for (const double length : lengths_m) {
      for (const double conductor : conductors_mm) {
        LoopDesign d;
        d.shape = shape;
        d.perimeter_m = length;
        d.conductor_diameter_m = conductor / 1e3;
        // nec_resonance() hands the engine its own list of frequencies, so this value does not set
        // the scan.
        d.frequency_hz = 1e6;
        const auto found = nec_resonance(engine, d);
        if (!found) continue;
        resonances.push_back({static_cast<std::size_t>(shape), length, conductor, *found,
                              physics::self_resonance_wavelengths(d),
                              validation::screen_self_resonance_wavelengths(d)});
      }
    }
  }

  // Built in memory because the same text goes to the file and to standard output.
  std::ostringstream md;
  // The counts are computed, but the perimeters, conductors and frequencies in brackets are plain
  // text and must follow the arrays above.
  md << "Deviation from NEC-2 (nec2c), median per band of the perimeter in wavelengths, "
        "circle / octagon / square, "
     << designs.size() << " rows of " << shapes.size() * lengths_m.size() * conductors_mm.size()
     << " loops (perimeters 1–8 m; conductors 10, 22, 40 mm; 3.6–28.5 MHz):\n\n";
  for (const char* model : {"physics", "screen"}) {
    md << "**" << (model[0] == 'p' ? "Physics model" : "Screen's formulas") << "**\n\n| figure |";
    // Seven edges bound six bands, hence b + 1 in the condition.
    for (std::size_t b = 0; b + 1 < band_edges.size(); ++b)
      md << " " << band_edges[b] << "–" << band_edges[b + 1] << " λ |";
    md << "\n|---|";
    for (std::size_t b = 0; b + 1 < band_edges.size(); ++b) md << "---|";
    md << "\n";
    for (std::size_t f = 0; f < figures.size(); ++f) {
      md << "| " << figures[f].name << " |";
      for (std::size_t b = 0; b + 1 < band_edges.size(); ++b) {
        for (std::size_t s = 0; s < shapes.size(); ++s) {
          std::vector<double> values;
          for (const auto& row : rows) {
            // With the upper edge left out, a row at exactly 0.05 counts once, in the second band.
            if (row.shape == s && row.wavelengths >= band_edges[b] &&
                row.wavelengths < band_edges[b + 1]) {
              values.push_back((model[0] == 'p' ? row.physics : row.screen)[f]);
            }
          }
          md << (s == 0 ? " " : " / ") << percent(median(values));
        }
        md << " |";
      }
      md << "\n";
    }
    md << "\n";
  }
  md << "Worst deviation of the physics model (goal ±" << goal_percent << " % up to "
     << goal_wavelengths << " λ), circle / octagon / square:\n\n| figure | worst up to "
     << goal_wavelengths << " λ | rows within ±5 % | worst " << goal_wavelengths << "–"
     << band_edges.back() << " λ |\n|---|---|---|---|\n";
  for (std::size_t f = 0; f < figures.size(); ++f) {
    std::string worst_text, within, beyond;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
      // The worst keeps its sign but is chosen by size, so -7 replaces +5. With no rows the zero
      // stands and prints as +0.0.
      double worst = 0, worst_beyond = 0;
      int in = 0, all = 0;
      for (const auto& row : rows) {
        if (row.shape != s) continue;
        const double d = row.physics[f];
        // A row at exactly 0.25 still counts towards the goal. Longer ones feed just the last
        // column and stay out of the "in of all" count.
        if (row.wavelengths > goal_wavelengths) {
          if (std::abs(d) > std::abs(worst_beyond)) worst_beyond = d;
          continue;
        }
        if (std::abs(d) > std::abs(worst)) worst = d;
        ++all;
        in += std::abs(d) <= goal_percent;
      }
      const char* separator = s == 0 ? " " : " / ";
      worst_text += separator + percent(worst);
      within += separator + std::to_string(in) + " of " + std::to_string(all);
      beyond += separator + percent(worst_beyond);
    }
    md << "| " << figures[f].name << " |" << worst_text << " |" << within << " |" << beyond
       << " |\n";
  }
  md << "\nSelf-resonance (corrected capacitance 0), perimeter in wavelengths, NEC-2 against each "
        "model, "
        "median deviation and worst, circle / octagon / square:\n\n| model | median | worst "
        "|\n|---|---|---|\n";
  for (const char* model : {"physics", "screen"}) {
    md << "| " << model << " |";
    std::string worst_text;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
      std::vector<double> values;
      double worst = 0;
      for (const auto& r : resonances) {
        if (r.shape != s) continue;
        // Relative to NEC-2's resonance, not a difference in wavelengths: 0.48 against 0.50 is -4
        // %.
        const double d = deviation(model[0] == 'p' ? r.physics : r.screen, r.nec);
        values.push_back(d);
        if (std::abs(d) > std::abs(worst)) worst = d;
      }
      md << (s == 0 ? " " : " / ") << percent(median(values));
      worst_text += (s == 0 ? " " : " / ") + percent(worst);
    }
    md << " |" << worst_text << " |\n";
  }
  const auto range = [&](double Resonance::*model) {
    // Starting values outside the scan's 0.3 to 0.7, so the first NEC-2 resonance replaces both.
    // With no resonances they show as they are, 1.00–0.00.
    double low = 1, high = 0;
    for (const auto& r : resonances) low = std::min(low, r.*model), high = std::max(high, r.*model);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.2f–%.2f λ", low, high);
    return std::string(text.data());
  };
  md << "\nThe self-resonance: NEC-2 " << range(&Resonance::nec) << ", the physics model "
     << range(&Resonance::physics) << ", the screen's formulas " << range(&Resonance::screen)
     << ".\n";
  // The unnamed stream is closed, and so written out, at the end of this statement.
  std::ofstream(dir / "validation.md") << md.str();
  write_svg(rows, dir / "deviation.svg");
  std::cout << md.str();
  return 0;
}
