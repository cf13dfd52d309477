// The arithmetic backend the build computes with, chosen when the build is
// configured: the x87 unit (x86-64), or software on MPFR (every processor).
// Both give the same bits and the same faults for every step.
#pragma once

#if defined(VORTANO_ARITHMETIC_SOFT)
#include "runtime/soft_backend.h"
namespace vortano {
namespace float_backend = soft_backend;
}
#elif defined(VORTANO_ARITHMETIC_X87)
#include "runtime/x87_backend.h"
namespace vortano {
namespace float_backend = x87_backend;
}
#else
#error "the build chooses an arithmetic backend (VORTANO_ARITHMETIC)"
#endif
