#include "runtime/message_table.h"

#include <gtest/gtest.h>

namespace vortano {
namespace {

TEST(MessageTable, ClassZeroIsTheErrorClass) {
  EXPECT_EQ(message_text(0, 11), "Divisione per zero");
  EXPECT_EQ(message_text(MessageClass::error, 11), "Divisione per zero");
}

TEST(MessageTable, UnknownMessagesFallBack) {
  EXPECT_EQ(message_text(0, 99), "Errore non visualizzabile");
  EXPECT_EQ(message_text(0x80, 99), "Errore non visualizzabile");
  EXPECT_EQ(message_text(0x55, 5), "Errore non visualizzabile");
}

TEST(MessageTable, TextPiecesKeepTheirBlanks) {
  EXPECT_EQ(message_text(MessageClass::text, text_message::in), " nel ");
  EXPECT_EQ(message_text(MessageClass::text, text_message::at_address), " all'indirizzo ");
  EXPECT_EQ(message_text(MessageClass::stop, 255), "\r\nerrore durante l'esecuzione ");
}

}  // namespace
}  // namespace vortano
