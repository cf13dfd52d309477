// Terminal events that come from outside the program's reads: a resize, and
// a continue after a stop. The host notes them as they come (a POSIX host
// in its signal handlers, the Windows console from its input records). Each
// owner of a piece of the terminal's state (the display's picture, the
// keyboard terminal's mode) keeps the counts it has served and looks at
// them at its own points.
#pragma once

namespace vortano::platform {

struct TerminalEventCounts {
  unsigned resizes = 0;
  unsigned continues = 0;
  friend bool operator==(const TerminalEventCounts&, const TerminalEventCounts&) = default;
};

// What a host gives the display and the keyboards of its terminal's events.
class TerminalEvents {
 public:
  virtual ~TerminalEvents() = default;

  // The events noted so far; safe to ask while the host notes one.
  virtual TerminalEventCounts counts() const = 0;

  // Readable once an event has been noted, so that a wait for input that
  // polls it beside its own descriptor never sleeps on one; -1 where no
  // event comes during such a wait. drain_wakes() empties it.
  virtual int wake_fd() const = 0;
  virtual void drain_wakes() const = 0;
};

// For a host, or a test, that no terminal event ever reaches.
class NoTerminalEvents final : public TerminalEvents {
 public:
  TerminalEventCounts counts() const override { return {}; }
  int wake_fd() const override { return -1; }
  void drain_wakes() const override {}
};

// What one owner has served of the events.
class TerminalEventWatch {
 public:
  explicit TerminalEventWatch(const TerminalEvents& events)
      : events_(&events), served_(events.counts()) {}

  // The events noted since the last call, now counted as served.
  TerminalEventCounts take_new() {
    const TerminalEventCounts now = events_->counts();
    const TerminalEventCounts fresh{now.resizes - served_.resizes,
                                    now.continues - served_.continues};
    served_ = now;
    return fresh;
  }
  // Whether an event was noted since the last take_new().
  bool pending() const { return events_->counts() != served_; }

  const TerminalEvents& events() const { return *events_; }

 private:
  const TerminalEvents* events_;
  TerminalEventCounts served_;
};

}  // namespace vortano::platform
