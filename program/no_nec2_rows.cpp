// Where the build has no NEC-2 engine (WebAssembly): it is not available.
#include "physics/loop_model.h"
#include "program/model_rows.h"

namespace vortano {

std::unique_ptr<SweepRowSource> open_nec2_rows(const SweepLoop& /*loop*/,
                                               const SweepModel& /*model*/) {
  throw physics::ModelError("the NEC-2 engine is not available on this system");
}

}  // namespace vortano
