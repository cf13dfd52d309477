/*
 * Finds a message's fixed Italian text by a linear search of a compile-time table keyed by class
 * and number. The enum overload only converts its class and hands on to the byte overload, which
 * does the search. The views returned point at string literals, so they stay valid for the whole
 * run.
 */
#include "runtime/message_table.h"

#include <array>

namespace vortano {

namespace {

struct Message {
  std::uint8_t message_class;
  std::uint8_t number;
  std::string_view text;
};

// These values repeat those of MessageClass in the header, so a change must be made in both.
constexpr std::uint8_t error_class = 0x10;
constexpr std::uint8_t text_class = 0x80;
constexpr std::uint8_t fatal_class = 0x90;
constexpr std::uint8_t start_up_class = 0x98;
constexpr std::uint8_t stop_class = 0x9A;

constexpr std::array messages{
    Message{error_class, 5, "Chiamata di funzione non lecita"},
    Message{error_class, 6, "Overflow"},
    Message{error_class, 11, "Divisione per zero"},
    Message{error_class, 13, "Mancata corrispondenza dei tipi"},
    Message{error_class, 62, "Input oltre la fine del file"},
    Message{error_class, 255, "Errore non visualizzabile"},
    Message{text_class, 0, "Ricominciare da capo"},
    Message{text_class, 7, "Premere un tasto per tornare al sistema"},
    Message{text_class, 8, " nel "},
    Message{text_class, 11, "modulo "},
    Message{text_class, 12, " all'indirizzo "},
    Message{text_class, 13, "*Interruzione*"},
    Message{fatal_class, 7, "Spazio stack esaurito"},
    Message{start_up_class, 0, "E' necessaria una versione DOS 2.10 o successiva"},
    Message{start_up_class, 2, "Memoria esaurita"},
    Message{start_up_class, 3, "Errore nella zona memoria di DOS"},
    Message{start_up_class, 4, "Spazio memoria a distanza alterato"},
    Message{stop_class, 2, "R6002\r\n- virgola mobile non caricata\r\n"},
    Message{stop_class, 255, "\r\nerrore durante l'esecuzione "},
};

}  // namespace

std::string_view message_text(std::uint8_t message_class, std::uint8_t number) {
  // A RunError from raise_run_error has class 0: its code 0x0006 is looked up as class 0x10,
  // number 6, "Overflow".
  if (message_class == 0) message_class = error_class;
  for (const Message& message : messages) {
    if (message.message_class == message_class && message.number == number) return message.text;
  }
  // This recursion ends only because the table holds class 0x10, number 255; without that entry a
  // miss would call itself endlessly.
  return message_text(error_class, 255);
}

std::string_view message_text(MessageClass message_class, std::uint8_t number) {
  return message_text(static_cast<std::uint8_t>(message_class), number);
}

}  // namespace vortano
