// The one interface every model of the loop offers: designs in, the figures
// of each out, in the same order.
#pragma once

#include <span>
#include <stdexcept>
#include <vector>

#include "physics/loop_design.h"

namespace vortano::physics {

// A design the model cannot give figures for, or a model that cannot run;
// its message is one line.
class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LoopModel {
 public:
  virtual ~LoopModel() = default;
  virtual std::vector<LoopFigures> figures(std::span<const LoopDesign> designs) = 0;
};

}  // namespace vortano::physics
