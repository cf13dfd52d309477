/*
 * Builds the closing texts as strings and leaves writing them to the caller. The wording comes
 * from the message table, and the numeric range of the error code decides which pieces follow the
 * message.
 */
#include "runtime/error_report.h"

#include "runtime/message_table.h"

namespace vortano {

namespace {

// Four upper-case hexadecimal digits, leading zeros kept.
void append_hex4(std::string& out, std::uint16_t value) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  // The highest digit comes first: 0x1A2F gives 1, A, 2, F at shifts 12, 8, 4, 0.
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
}

std::string_view text_piece(std::uint8_t number) {
  return message_text(MessageClass::text, number);
}

}  // namespace

std::string error_report(std::uint16_t error_code, CodeLocation location) {
  std::string report{line_break};
  // The high byte picks the message class and the low byte the number in it: 0x9802 is number 2 of
  // class 0x98.
  report += message_text(static_cast<std::uint8_t>(error_code >> 8),
                         static_cast<std::uint8_t>(error_code & 0xFF));
  if (error_code < no_in_piece_from) report += text_piece(text_message::in);
  if (error_code < no_location_from) {
    report += text_piece(text_message::module);
    report += unit_name_field;
    report += text_piece(text_message::at_address);
    append_hex4(report, location.segment);
    report += ':';
    append_hex4(report, location.offset);
  }
  report += line_break;
  return report;
}

std::string fatal_stop_report(std::uint8_t number) {
  std::string report{message_text(MessageClass::stop, stop_message::heading)};
  report += message_text(MessageClass::stop, number);
  return report;
}

}  // namespace vortano
