#include "program/terminate_handler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <stdexcept>
#include <string>

namespace vortano {
namespace {

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)

void throw_error() {
  throw std::runtime_error("escapes");
}

// Through a pointer the compiler cannot follow, so that it sees no throw
// that it cannot let out.
void (*volatile thrower)() = throw_error;

void call_without_exceptions() noexcept {
  thrower();
}

// What the dying program wrote names neither the exception (its type or
// its message) nor the terminate; an emulator's own line about the signal
// may be there.
class NamesNothing : public testing::MatcherInterface<const std::string&> {
 public:
  bool MatchAndExplain(const std::string& written, testing::MatchResultListener*) const override {
    for (const char* name : {"runtime_error", "escapes", "terminate"}) {
      if (written.find(name) != std::string::npos) return false;
    }
    return true;
  }
  void DescribeTo(std::ostream* os) const override {
    *os << "names neither the exception nor the terminate";
  }
};

// An exception that escapes a noexcept function ends the program by
// SIGABRT, as a crash does, and writes no C++ name and no message.
TEST(TerminateHandler, AnEscapedExceptionAbortsSilently) {
  EXPECT_EXIT(
      {
        install_terminate_handler();
        call_without_exceptions();
      },
      testing::KilledBySignal(SIGABRT), testing::MakeMatcher(new NamesNothing));
}

#endif

}  // namespace
}  // namespace vortano
