// A display kept in memory for tests: the unseen display, with a count of
// what the console asked of it.
#pragma once

#include <string>

#include "platform/unseen_display.h"

namespace vortano::platform {

class MemoryDisplay final : public UnseenDisplay {
 public:
  using UnseenDisplay::UnseenDisplay;

  void set_text_mode(int columns, int rows) override;
  void scroll_up(int top, int bottom, std::uint8_t attribute) override;
  void restore_start_cursor() override;
  void bell() override { ++bells_; }
  void update() override { ++updates_; }

  std::string row_text(int row) const { return grid().row_text(row); }
  bool cursor_restored() const { return cursor_restored_; }
  int bells() const { return bells_; }
  int mode_sets() const { return mode_sets_; }
  int updates() const { return updates_; }
  int scrolls() const { return scrolls_; }

 private:
  bool cursor_restored_ = false;
  int bells_ = 0;
  int mode_sets_ = 0;
  int updates_ = 0;
  int scrolls_ = 0;
};

}  // namespace vortano::platform
