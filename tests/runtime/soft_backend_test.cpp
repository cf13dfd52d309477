// The software backend's own duty: the environment it computes in is MPFR's
// exponent range set to the extended format's, which the self-test checks.
#include <gtest/gtest.h>
#include <mpfr.h>

#include "runtime/float_environment.h"

namespace vortano {
namespace {

TEST(SoftBackend, SelfTestFailsUnderAnotherExponentRange) {
  init_float_environment();
  // The double format's range, as other code in the process might leave it.
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  EXPECT_FALSE(float_environment_self_test());
  init_float_environment();
  EXPECT_TRUE(float_environment_self_test());
}

}  // namespace
}  // namespace vortano
