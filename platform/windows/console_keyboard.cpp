/*
 * Turns the console's input records and the noted breaks into single keys. Records are taken out
 * only through read_record(), and a key read early is kept in ahead_, which goes out before the
 * repeats still owed. Breaks come after both, then the wake for a resize, then the end of input,
 * which is final once ended_ is set.
 */
#include "platform/windows/console_keyboard.h"

#include "platform/control_codes.h"
#include "platform/windows/console_breaks.h"
#include "platform/windows/console_keys.h"

namespace vortano::platform {

namespace {

// Ctrl+C, the break key of line input.
constexpr Key break_key = Key::of_character(ctrl('C'));

}  // namespace

std::optional<Key> ConsoleKeyboard::read_record() {
  INPUT_RECORD record{};
  DWORD read = 0;
  if (ReadConsoleInputW(input_, &record, 1, &read) == 0 || read == 0) {
    ended_ = true;
    return std::nullopt;
  }
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    events_.note_resize();
    resized_ = true;
    return std::nullopt;
  }
  if (record.EventType != KEY_EVENT) return std::nullopt;
  const std::optional<Key> key = key_of_record(record.Event.KeyEvent);
  if (key && record.Event.KeyEvent.wRepeatCount > 1) {
    // A record with a count of 5 returns its key now and leaves 4 for wait_key() to hand out.
    repeated_ = *key;
    repeats_left_ = record.Event.KeyEvent.wRepeatCount - 1u;
  }
  return key;
}

bool ConsoleKeyboard::record_waiting() {
  DWORD count = 0;
  return !ended_ && GetNumberOfConsoleInputEvents(input_, &count) != 0 && count > 0;
}

bool ConsoleKeyboard::key_waiting() {
  if (ahead_ || repeats_left_ > 0) return true;
  if (break_noted()) return true;
  // Key releases and other records without a key are used up here, so they don't count as a
  // waiting key; reading only while a record waits keeps this from blocking.
  while (record_waiting()) {
    ahead_ = read_record();
    if (ahead_) return true;
  }
  return false;
}

KeyWait ConsoleKeyboard::wait_key() {
  for (;;) {
    if (ahead_) {
      const Key key = *ahead_;
      ahead_.reset();
      return KeyWait::of(key);
    }
    if (repeats_left_ > 0) {
      --repeats_left_;
      return KeyWait::of(repeated_);
    }
    // The console's handler notes a break at once, on a thread of its own,
    // while keys typed before it may still wait in the input buffer: those
    // come first.
    if (break_noted()) {
      if (record_waiting()) {
        // A record without a key leaves ahead_ empty, and the loop returns here until the buffer
        // is drained.
        ahead_ = read_record();
        continue;
      }
      if (take_break()) return KeyWait::of(break_key);
    }
    if (resized_) {
      resized_ = false;
      return KeyWait::woken();
    }
    if (ended_) return KeyWait{};
    const HANDLE waits[] = {break_event(), input_};
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    // A break needs no branch, as the next turn of the loop finds it noted.
    if (woke == WAIT_OBJECT_0 + 1) {
      ahead_ = read_record();
    } else if (woke != WAIT_OBJECT_0) {
      // A failed wait ends the input, since trying again could spin forever.
      ended_ = true;
    }
  }
}

void ConsoleKeyboard::discard_waiting() {
  FlushConsoleInputBuffer(input_);
  ahead_.reset();
  repeats_left_ = 0;
  discard_breaks();
}

}  // namespace vortano::platform
