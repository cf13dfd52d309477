// The program's messages, by class and number.
#pragma once

#include <cstdint>
#include <string_view>

namespace vortano {

enum class MessageClass : std::uint8_t {
  error = 0x10,
  text = 0x80,
  fatal = 0x90,
  start_up = 0x98,
  stop = 0x9A,
};

// Numbers of the text class.
namespace text_message {
inline constexpr std::uint8_t start_again = 0;
inline constexpr std::uint8_t return_prompt = 7;
inline constexpr std::uint8_t in = 8;
inline constexpr std::uint8_t module = 11;
inline constexpr std::uint8_t at_address = 12;
inline constexpr std::uint8_t interruption = 13;
}  // namespace text_message

// The text of a message; class 0 is read as the error class. A message that
// is not in the table gives "Errore non visualizzabile".
std::string_view message_text(std::uint8_t message_class, std::uint8_t number);
std::string_view message_text(MessageClass message_class, std::uint8_t number);

}  // namespace vortano
