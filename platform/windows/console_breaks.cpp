#include "platform/windows/console_breaks.h"

#include <atomic>

namespace vortano::platform {

namespace {

std::atomic<bool> as_keys{false};
std::atomic<unsigned> waiting{0};

// Manual reset: set while breaks wait.
HANDLE event() {
  static const HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return handle;
}

}  // namespace

void set_breaks_are_keys(bool keys) {
  as_keys.store(keys);
}

bool breaks_are_keys() {
  return as_keys.load();
}

void note_break() {
  waiting.fetch_add(1);
  SetEvent(event());
}

HANDLE break_event() {
  return event();
}

bool break_noted() {
  return waiting.load() > 0;
}

bool take_break() {
  unsigned count = waiting.load();
  while (count > 0) {
    if (waiting.compare_exchange_weak(count, count - 1)) {
      if (count == 1) ResetEvent(event());
      // A break noted between the two steps sets the event again.
      if (waiting.load() > 0) SetEvent(event());
      return true;
    }
  }
  return false;
}

void discard_breaks() {
  waiting.store(0);
  ResetEvent(event());
  if (waiting.load() > 0) SetEvent(event());
}

}  // namespace vortano::platform
