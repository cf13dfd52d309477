// The decks the engine writes: within NEC-2's thin-wire limits, the source
// where the capacitor sits, the conductivity as a load.
#include "nec2/nec_deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace vortano::nec2 {
namespace {

using physics::LoopDesign;
using physics::Shape;

// Checks the text that write_deck produces, without running nec2c. The wires helper turns the
// deck's GW lines back into numbers, so that the first test can measure segment lengths, radii and
// the total perimeter; the other cards are looked for as exact text, which ties these tests to the
// deck's number format. The last test covers designs and frequency lists that must be refused with
// invalid_argument.
struct Wire {
  int tag, segments;
  double x1, y1, z1, x2, y2, z2, radius;
};

// Takes only lines that begin with "GW " and reads the fields after those three characters, in the
// order of Wire's members. Wires come back in deck order, which the source check on ws[0] relies
// on.
std::vector<Wire> wires(const std::string& deck) {
  std::vector<Wire> found;
  std::istringstream lines(deck);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("GW ", 0) != 0) continue;
    std::istringstream words(line.substr(3));
    Wire w{};
    words >> w.tag >> w.segments >> w.x1 >> w.y1 >> w.z1 >> w.x2 >> w.y2 >> w.z2 >> w.radius;
    found.push_back(w);
  }
  return found;
}

TEST(NecDeck, EveryShapeAndSizeWithinTheThinWireLimits) {
  for (const Shape shape : {Shape::circle, Shape::octagon, Shape::square}) {
    for (const double length : {1.0, 3.0, 8.0}) {
      for (const double conductor : {0.010, 0.040}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(shape)) + " " + std::to_string(length) + " " +
                     std::to_string(conductor));
        const LoopDesign d{
            .shape = shape, .perimeter_m = length, .conductor_diameter_m = conductor};
        // The frequency at which the loop is 0.33 wavelengths round, about 33 MHz for 3 m. It is
        // the higher of the two given, so its shorter wavelength sets the longest segment allowed.
        const double top = 0.33 * 299792458.0 / length;
        const std::vector<double> frequencies{top / 10, top};
        const std::string deck = write_deck(d, frequencies);
        const auto ws = wires(deck);
        ASSERT_FALSE(ws.empty());
        double perimeter = 0;
        bool thin_everywhere = true;
        for (const auto& w : ws) {
          const double segment = std::hypot(w.x2 - w.x1, w.y2 - w.y1, w.z2 - w.z1) / w.segments;
          perimeter += segment * w.segments;
          EXPECT_GE(segment, 2 * w.radius * 0.999);
          // At most a twentieth of the shortest wavelength: for 1 m, 1 / 0.33 / 20 = 0.1515 m.
          // With the 40 mm conductor 8 radii are 0.16 m, so no segment can reach that and the EK
          // card must appear.
          EXPECT_LE(segment, 299792458.0 / top / 20 * 1.001);
          EXPECT_DOUBLE_EQ(w.radius, conductor / 2);
          thin_everywhere = thin_everywhere && segment >= 8 * w.radius * 0.999;
        }
        // Holds for the circle too: its straight wires must add up to the full conductor length,
        // not to the shorter chords of a circle that long.
        EXPECT_NEAR(perimeter, length, 1e-6);
        // The extended kernel where a segment is shorter than 8 radii.
        EXPECT_EQ(deck.find("\nEK\n") != std::string::npos, !thin_everywhere);
        // The source: wire 1, one segment, centred on the +x axis.
        EXPECT_EQ(ws[0].segments, 1);
        EXPECT_NEAR(ws[0].y1 + ws[0].y2, 0, 1e-9);
        EXPECT_NE(deck.find("\nEX 0 1 1 0 1 0\n"), std::string::npos);
        // Tag 0 applies the load to all wires. The design sets no conductivity, so this is the
        // default, 5.8e7 S/m.
        EXPECT_NE(deck.find("\nLD 5 0 0 0 58000000\n"), std::string::npos);
        EXPECT_NE(deck.find("\nGE 0\n"), std::string::npos);
        EXPECT_EQ(deck.substr(deck.size() - 3), "EN\n");
      }
    }
  }
}

TEST(NecDeck, OneRunPerFrequencyAndTheConductivityGiven) {
  const LoopDesign d{
      .perimeter_m = 3, .conductor_diameter_m = 0.022, .conductivity_s_per_m = 3.77e7};
  const std::vector<double> frequencies{7.1e6, 14.2e6};
  const std::string deck = write_deck(d, frequencies);
  EXPECT_NE(deck.find("LD 5 0 0 0 37700000\n"), std::string::npos);
  // Frequencies are written in MHz. The pattern card after each has 19 by 37 directions in steps
  // of 10 degrees; passing false, as below, puts a plain XQ in its place.
  EXPECT_NE(deck.find("FR 0 1 0 0 7.1 0\nRP 0 19 37 1001 0 0 10 10\n"), std::string::npos);
  EXPECT_NE(deck.find("FR 0 1 0 0 14.2 0\nRP"), std::string::npos);
  EXPECT_NE(write_deck(d, frequencies, false).find("FR 0 1 0 0 14.2 0\nXQ\n"), std::string::npos);
}

TEST(NecDeck, RefusesWhatItCannotModel) {
  const std::vector<double> f{14.2e6};
  const LoopDesign no_conductor{.perimeter_m = 3};
  const LoopDesign two_turns{
      .perimeter_m = 3, .conductor_diameter_m = 0.022, .turns = 2, .turn_spacing_m = 0.05};
  // Only three segments of one conductor diameter fit round this loop: 0.3 / 0.09 = 3.3.
  const LoopDesign too_thick{.perimeter_m = 0.3, .conductor_diameter_m = 0.09};
  for (const auto& d : {no_conductor, two_turns, too_thick}) {
    EXPECT_THROW(write_deck(d, f), std::invalid_argument);
  }
  // The design itself is valid here, so the empty frequency list alone must cause the refusal.
  EXPECT_THROW(write_deck(LoopDesign{.perimeter_m = 3, .conductor_diameter_m = 0.022}, {}),
               std::invalid_argument);
}

}  // namespace
}  // namespace vortano::nec2
