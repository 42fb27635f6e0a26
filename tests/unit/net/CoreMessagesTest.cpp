// The core message bodies against hand-written wire bytes (network order).

#include <gtest/gtest.h>

#include "net/CoreMessages.h"
#include "tests/support/WireBytes.h"

TEST(CoreMessages, PingLayout) {
  expect_wire_layout(CORE_Ping::make(0x01020304),
                     {0x4E, 0x4E, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04});
}

TEST(CoreMessages, Ping64SplitsTheCounterIntoHighThenLow) {
  CORE_Ping64 host = CORE_Ping64::make(0x1122334455667788ull);
  EXPECT_EQ(host.high, 0x11223344u);
  EXPECT_EQ(host.low, 0x55667788u);
  EXPECT_EQ(host.counter(), 0x1122334455667788ull);
  expect_wire_layout(host, {0x4E, 0x4E, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
}

TEST(CoreMessages, TokenExchangeLayout) {
  expect_wire_layout(CORE_TokenExchange::make(1234),
                     {0x4E, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x04, 0xD2});
}
