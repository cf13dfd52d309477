/*
 * Looks up messages by class and number and compares the whole text, line breaks and blanks
 * included, so a change to the Italian wording has to be made here too.
 */
#include "runtime/message_table.h"

#include <gtest/gtest.h>

namespace vortano {
namespace {

TEST(MessageTable, ClassZeroIsTheErrorClass) {
  EXPECT_EQ(message_text(0, 11), "Divisione per zero");
  EXPECT_EQ(message_text(MessageClass::error, 11), "Divisione per zero");
}

TEST(MessageTable, UnknownMessagesFallBack) {
  // Class 0 has texts, as number 11 shows, so here the number alone brings the fallback.
  EXPECT_EQ(message_text(0, 99), "Errore non visualizzabile");
  EXPECT_EQ(message_text(0x80, 99), "Errore non visualizzabile");
  EXPECT_EQ(message_text(0x55, 5), "Errore non visualizzabile");
}

TEST(MessageTable, StartUpAndFatalTexts) {
  struct Case {
    MessageClass message_class;
    std::uint8_t number;
    std::string_view text;
  };
  const Case cases[] = {
      {MessageClass::start_up, 0, "E' necessaria una versione DOS 2.10 o successiva"},
      {MessageClass::start_up, 2, "Memoria esaurita"},
      {MessageClass::start_up, 3, "Errore nella zona memoria di DOS"},
      {MessageClass::start_up, 4, "Spazio memoria a distanza alterato"},
      {MessageClass::fatal, 7, "Spazio stack esaurito"},
      {MessageClass::stop, 2, "R6002\r\n- virgola mobile non caricata\r\n"},
  };
  for (const Case& c : cases) {
    // A std::uint8_t would stream as a character, so the cast makes a failing case print 7 and not
    // a control code.
    EXPECT_EQ(message_text(c.message_class, c.number), c.text) << int{c.number};
  }
}

TEST(MessageTable, TextPiecesKeepTheirBlanks) {
  // The blanks at both ends belong to the text, so trimming the table's entries would break these.
  EXPECT_EQ(message_text(MessageClass::text, text_message::in), " nel ");
  EXPECT_EQ(message_text(MessageClass::text, text_message::at_address), " all'indirizzo ");
  EXPECT_EQ(message_text(MessageClass::stop, 255), "\r\nerrore durante l'esecuzione ");
}

}  // namespace
}  // namespace vortano
