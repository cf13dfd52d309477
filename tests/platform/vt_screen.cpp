/*
 * Interprets a byte stream as a terminal would and keeps the resulting cells, cursor, pen and
 * margins for tests to inspect. feed splits the bytes into control bytes, escape sequences and
 * UTF-8 characters; characters go to put, which writes them with the current pen, while CSI
 * sequences go to sequence, which moves the cursor, erases, or changes the pen or the margins.
 * Rows and columns count from 1. Input that is not understood is added to a list of faults instead
 * of stopping the run, and an unfinished tail is kept for the next feed.
 */
#include "vt_screen.h"

#include <algorithm>
#include <charconv>

namespace vortano::platform {

namespace {

// Splits at semicolons and always returns at least one number, so callers may use the first
// without a check. An empty or unreadable field stays 0: "5;;7" gives 5, 0, 7 and "" gives a
// single 0.
std::vector<int> numbers_of(std::string_view parameters) {
  std::vector<int> numbers;
  while (true) {
    const std::size_t end = std::min(parameters.find(';'), parameters.size());
    int value = 0;
    std::from_chars(parameters.data(), parameters.data() + end, value);
    numbers.push_back(value);
    if (end == parameters.size()) return numbers;
    parameters.remove_prefix(end + 1);
  }
}

// An omitted count and an explicit 0 both mean the fallback, so a bare CSI A moves up one row just
// as CSI 0 A does.
int first_or(std::string_view parameters, int fallback) {
  const int value = numbers_of(parameters).front();
  return value == 0 ? fallback : value;
}

// The lead byte alone tells the length: 0xE2 starts three bytes. 0 marks a byte that cannot start
// a character, such as a continuation byte 0x80 to 0xBF.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

VtScreen::VtScreen(int columns, int rows, bool back_colour_erase, std::string glyph)
    : columns_(columns),
      rows_(rows),
      back_colour_erase_(back_colour_erase),
      cells_(static_cast<std::size_t>(columns * rows), Cell{glyph, "", "", false}),
      bottom_margin_(rows) {}

// Cells lie row after row: with 80 columns, row 2 column 1 is index 80. There is no range check,
// so callers keep both numbers within the screen.
VtScreen::Cell& VtScreen::cell(int row, int column) {
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
}

const VtScreen::Cell& VtScreen::at(int row, int column) const {
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
}

std::string VtScreen::row_text(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += at(row, column).glyph;
  return text;
}

// The view runs over pending_, which must not change until the loop ends. A break with bytes left
// means waiting for more input; setting the view to empty drops the rest after a fault.
void VtScreen::feed(std::string_view more) {
  pending_ += more;
  std::string_view bytes = pending_;
  while (!bytes.empty()) {
    const auto byte = static_cast<unsigned char>(bytes.front());
    if (byte == 0x1b) {
      if (bytes.size() >= 2 && bytes[1] == 'M') {
        reverse_index();
        bytes.remove_prefix(2);
        continue;
      }
      if (bytes.size() < 2) break;
      if (bytes[1] != '[') {
        faults_.push_back("escape without CSI");
        bytes = {};
        break;
      }
      // Collects parameter and intermediate bytes, 0x20 to 0x3F; the first byte outside that range
      // is the final byte. If the data ends before it, the whole sequence waits from its escape
      // on.
      std::size_t end = 2;
      while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
             static_cast<unsigned char>(bytes[end]) < 0x40) {
        ++end;
      }
      if (end == bytes.size()) break;
      sequence(bytes.substr(2, end - 2), bytes[end]);
      bytes.remove_prefix(end + 1);
      continue;
    }
    if (byte == '\r') {
      column_ = 1;
      wrap_pending_ = false;
    } else if (byte == '\n') {
      line_feed();
    } else if (byte == '\a') {
      ++bells_;
    } else if (byte < 0x20 || byte == 0x7f) {
      faults_.push_back("control byte " + std::to_string(byte));
    } else {
      const std::size_t length = utf8_length(byte);
      if (length > bytes.size()) break;
      bool valid = length != 0;
      for (std::size_t i = 1; valid && i < length; ++i) {
        valid = (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
      }
      // A C1 control code, U+0080 to U+009F, is as bad as a C0 one.
      if (valid && length == 2 && byte == 0xC2 && static_cast<unsigned char>(bytes[1]) < 0xA0) {
        valid = false;
      }
      if (!valid) {
        faults_.push_back("bad UTF-8");
        bytes = {};
        break;
      }
      put(std::string(bytes.substr(0, length)));
      bytes.remove_prefix(length);
      continue;
    }
    bytes.remove_prefix(1);
  }
  // Whatever is left in the view is the unfinished tail: with 10 bytes pending and 3 left, the
  // first 7 go.
  pending_.erase(0, pending_.size() - bytes.size());
}

// The unfinished tail is added to a copy, so it is no longer reported once a later feed completes
// it.
std::vector<std::string> VtScreen::faults() const {
  std::vector<std::string> faults = faults_;
  if (!pending_.empty()) faults.push_back("unfinished sequence or character");
  return faults;
}

void VtScreen::sequence(std::string_view parameters, char final_byte) {
  const auto clamp_row = [this](int row) { return std::clamp(row, 1, rows_); };
  const auto clamp_column = [this](int column) { return std::clamp(column, 1, columns_); };
  // A colour change between the glyph in the last column and the next one must not cancel the
  // wrap; other sequences do. In the switch below, return means handled and break leads to the
  // fault at the end.
  if (final_byte != 'm') wrap_pending_ = false;
  switch (final_byte) {
    case 'H': {
      const std::vector<int> numbers = numbers_of(parameters);
      row_ = clamp_row(numbers[0] == 0 ? 1 : numbers[0]);
      column_ = clamp_column(numbers.size() > 1 && numbers[1] != 0 ? numbers[1] : 1);
      return;
    }
    case 'A':
      row_ = clamp_row(row_ - first_or(parameters, 1));
      return;
    case 'B':
      row_ = clamp_row(row_ + first_or(parameters, 1));
      return;
    case 'C':
      column_ = clamp_column(column_ + first_or(parameters, 1));
      return;
    case 'D':
      column_ = clamp_column(column_ - first_or(parameters, 1));
      return;
    case 'K':
      if (!parameters.empty() && parameters != "0") break;
      erase(row_, column_, columns_);
      return;
    case 'J':
      if (parameters == "2") {
        for (int row = 1; row <= rows_; ++row) erase(row, 1, columns_);
        return;
      }
      if (!parameters.empty() && parameters != "0") break;
      erase(row_, column_, columns_);
      for (int row = row_ + 1; row <= rows_; ++row) erase(row, 1, columns_);
      return;
    case 'm':
      select_graphic_rendition(parameters);
      return;
    case 'r': {
      const std::vector<int> numbers = numbers_of(parameters);
      top_margin_ = numbers[0] == 0 ? 1 : numbers[0];
      bottom_margin_ = numbers.size() > 1 && numbers[1] != 0 ? numbers[1] : rows_;
      if (top_margin_ >= bottom_margin_ || bottom_margin_ > rows_) faults_.push_back("bad margins");
      row_ = 1;
      column_ = 1;
      return;
    }
    case 'h':
    case 'l':
      if (parameters != "?25") break;
      cursor_visible_ = final_byte == 'h';
      return;
    case 'q':
      // The space before the q was collected with the parameters, so "3 " is cut to "3" before it
      // is read.
      if (parameters.size() < 2 || parameters.back() != ' ') break;
      cursor_style_ = numbers_of(parameters.substr(0, parameters.size() - 1)).front();
      return;
    default:
      break;
  }
  faults_.push_back("unexpected CSI " + std::string(parameters) + final_byte);
}

void VtScreen::select_graphic_rendition(std::string_view parameters) {
  const std::vector<int> numbers = numbers_of(parameters);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    if (n == 0) {
      pen_ = Pen{};
    } else if (n == 5) {
      pen_.blink = true;
    } else if (n == 25) {
      pen_.blink = false;
    } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
      pen_.foreground = std::to_string(n);
    } else if (n >= 40 && n <= 47) {
      pen_.background = std::to_string(n);
    } else if ((n == 38 || n == 48) && i + 4 < numbers.size() && numbers[i + 1] == 2) {
      std::string colour = std::to_string(n) + ";2";
      for (std::size_t j = i + 2; j <= i + 4; ++j) {
        colour += ';';
        colour += std::to_string(numbers[j]);
      }
      (n == 38 ? pen_.foreground : pen_.background) = colour;
      i += 4;
    } else {
      faults_.push_back("unexpected SGR " + std::to_string(n));
    }
  }
}

void VtScreen::put(std::string glyph) {
  // The wrap happens only when another glyph arrives, so filling the last cell of the bottom row
  // does not scroll by itself.
  if (wrap_pending_) {
    column_ = 1;
    line_feed();
  }
  Cell& written = cell(row_, column_);
  // The comparison has to come before the cell is overwritten. Spaces and no-break spaces are not
  // counted, whatever they replace.
  if (glyph != " " && glyph != "\u00a0" &&
      (written.glyph != glyph || written.foreground != pen_.foreground ||
       written.background != pen_.background || written.blink != pen_.blink)) {
    ++changed_glyphs_;
  }
  written = Cell{std::move(glyph), pen_.foreground, pen_.background, pen_.blink};
  if (column_ == columns_) {
    wrap_pending_ = true;
  } else {
    ++column_;
  }
}

// The column stays as it is; only a carriage return or a wrap goes back to column 1. Below the
// bottom margin the cursor moves down without scrolling and stops at the last row.
void VtScreen::line_feed() {
  wrap_pending_ = false;
  if (row_ != bottom_margin_) {
    row_ = std::min(row_ + 1, rows_);
    return;
  }
  // Copies from the top down so that each row is read before it is overwritten: with margins 2 and
  // 5, row 3 goes to 2, 4 to 3, 5 to 4, and row 5 is blanked.
  for (int row = top_margin_; row < bottom_margin_; ++row) {
    for (int column = 1; column <= columns_; ++column) cell(row, column) = at(row + 1, column);
  }
  erase(bottom_margin_, 1, columns_);
}

// At the top margin the rows down to the bottom margin move down one, and a
// blank row comes in at the top; elsewhere the cursor moves up.
void VtScreen::reverse_index() {
  wrap_pending_ = false;
  if (row_ != top_margin_) {
    row_ = std::max(row_ - 1, 1);
    return;
  }
  // Runs from the bottom up, since going down would copy the top row into every row of the region.
  for (int row = bottom_margin_; row > top_margin_; --row) {
    for (int column = 1; column <= columns_; ++column) cell(row, column) = at(row - 1, column);
  }
  erase(top_margin_, 1, columns_);
}

// Erased cells take the pen's background only on a terminal that erases in colour; the foreground
// and blink go back to the default. The cursor does not move and no changed glyph is counted.
void VtScreen::erase(int row, int first_column, int last_column) {
  const std::string background = back_colour_erase_ ? pen_.background : "";
  for (int column = first_column; column <= last_column; ++column) {
    cell(row, column) = Cell{" ", "", background, false};
  }
}

}  // namespace vortano::platform
