#include "physics/far_field.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "physics/gauss_legendre.h"

namespace vortano::physics {

namespace {

constexpr double free_space_impedance = 376.730313668;  // ohm
constexpr int elevation_points = 32;
constexpr int azimuth_points = 64;

}  // namespace

double radiated_power_w(const std::vector<CurrentElement>& elements, double wavenumber) {
  using std::numbers::pi;
  static const QuadratureRule elevations = gauss_legendre(elevation_points);
  double integral = 0;
  for (const auto& [u, weight] : elevations) {
    const double cos_theta = 2 * u - 1, sin_theta = std::sqrt(1 - cos_theta * cos_theta);
    for (int i = 0; i < azimuth_points; ++i) {
      const double phi = 2 * pi * i / azimuth_points;
      const double rx = sin_theta * std::cos(phi), ry = sin_theta * std::sin(phi), rz = cos_theta;
      std::complex<double> nx, ny, nz;
      for (const auto& e : elements) {
        const double phase = wavenumber * (rx * e.middle.x + ry * e.middle.y + rz * e.middle.z);
        // The current is negative where it has turned past a node (a loop
        // near its own resonance): std::polar takes no negative magnitude,
        // so the sign goes on as a factor.
        const std::complex<double> term =
            e.current_a * e.length_m * std::complex<double>(std::cos(phase), std::sin(phase));
        nx += term * e.direction.x;
        ny += term * e.direction.y;
        nz += term * e.direction.z;
      }
      const std::complex<double> radial = rx * nx + ry * ny + rz * nz;
      const double transverse = std::norm(nx) + std::norm(ny) + std::norm(nz) - std::norm(radial);
      // dΩ = d(cos θ) dφ: the rule's weights are on [0, 1], cos θ on [−1, 1].
      integral += transverse * weight * 2 * (2 * pi / azimuth_points);
    }
  }
  return free_space_impedance * wavenumber * wavenumber / (32 * pi * pi) * integral;
}

}  // namespace vortano::physics
