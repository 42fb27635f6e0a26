// The process-wide message name table, with the core and the clone messages.

#include <gtest/gtest.h>

#include "net/MessageNames.h"
#include "net/MessageTypes.h"
#include "net/peers/CloneMessageTypes.h"

TEST(MessageNames, CoreAndCloneNames) {
  MessageNames& names = MessageNames::instance();
  names.clear();
  names.add_core_names();
  EXPECT_EQ(names.size(), 7u);
  clone_message_types::add_names(names);

  const std::pair<uint16_t, const char*> table[] = {
      {51, "ping"},          {52, "ping-ack"},        {53, "ignored"},
      {54, "shutdown"},      {55, "ping64"},          {56, "ping64-ack"},
      {60, "token-exchange"}, {201, "clone.ping"},    {202, "clone.ping-ack"},
      {205, "clone.connection-test"},                 {207, "clone.key"},
      {208, "clone.start"},  {209, "clone.stop"},     {210, "clone.req-status"},
      {216, "clone.mouse"},  {218, "clone.hotstring"}, {220, "clone.update"},
      {224, "clone.held-keys"},
  };
  for (const auto& [type, name] : table) EXPECT_EQ(names.name(type), name) << type;
  EXPECT_EQ(names.size(), std::size(table));

  // Types without a name stay out of the table.
  for (uint16_t type : {211, 212, 213, 214, 215, 217, 219, 221, 222, 223, 0, 57, 300}) {
    EXPECT_FALSE(names.has(type)) << type;
    EXPECT_EQ(names.name(type), "");
  }
}

TEST(MessageNames, AddReplacesAndIgnoresNull) {
  MessageNames& names = MessageNames::instance();
  names.clear();
  names.add(900, "first");
  names.add(900, "second");
  names.add(901, nullptr);
  EXPECT_EQ(names.name(900), "second");
  EXPECT_FALSE(names.has(901));
  names.clear();
}

TEST(MessageTypes, EveryTypeOfTheProtocolIsKnown) {
  for (uint16_t type : {51, 52, 53, 54, 55, 56, 60}) EXPECT_NE(clone_message_types::find(type), nullptr);
  for (uint16_t type = 201; type <= 224; ++type) {
    bool expected = type != 203 && type != 204 && type != 206;
    EXPECT_EQ(clone_message_types::find(type) != nullptr, expected) << type;
  }
  EXPECT_EQ(clone_message_types::find(220)->body, MessageType::WithText);
  EXPECT_EQ(clone_message_types::find(221)->body, MessageType::None);
  EXPECT_EQ(clone_message_types::find(224)->body, MessageType::WithText);
  EXPECT_EQ(clone_message_types::find(225), nullptr);
}
