// The clone message bodies against hand-written wire bytes (network order), the
// hotstring's 31-character text, and the command text: cut to 1023 characters when
// sent, clamped to what arrived (and to 1024 bytes) when received; the held-key
// report's words and its list, cut short when sent and clamped when received.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/peers/CloneMessages.h"
#include "tests/support/WireBytes.h"

namespace {

Bytes concat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

Bytes text_bytes(const std::string& s, size_t size) {
  Bytes out(size, 0);
  std::memcpy(out.data(), s.data(), std::min(s.size(), size));
  return out;
}

}  // namespace

TEST(CloneMessages, KeyLayout) {
  expect_wire_layout(CLONE_Key::make(0x100, 0x70, 0x003B0001, 5, 0x12345678),
                     {0x4E, 0x4E, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x01, 0x00,
                      0x00, 0x00, 0x00, 0x70, 0x00, 0x3B, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05});
}

TEST(CloneMessages, HotstringLayout) {
  Bytes wire = concat({0x4E, 0x4E, 0x00, 0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x00, 0x00, 0x01, 0x01},
                      text_bytes("Heal", 32));
  expect_wire_layout(CLONE_Hotstring::make(0x101, "Heal", 0x0A0B0C0D), wire);
}

TEST(CloneMessages, MouseLayoutPacksXLowAndYHigh) {
  CLONE_Mouse host = CLONE_Mouse::make(0x201, 1, CLONE_Mouse::pack_point(100, -2), 0x0102, 0xFFFE, 7);
  EXPECT_EQ(host.x(), 100);
  EXPECT_EQ(host.y(), -2);
  expect_wire_layout(host, {0x4E, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x02, 0x01,
                            0x00, 0x00, 0x00, 0x01, 0xFF, 0xFE, 0x00, 0x64, 0x01, 0x02, 0xFF, 0xFE});
}

TEST(CloneMessages, ShortPairLayout) {
  expect_wire_layout(CLONE_ShortPair::make(clone_mode::kRoundRobin, 1, 0xCAFEBABE),
                     {0x4E, 0x4E, 0x00, 0x02, 0xCA, 0xFE, 0xBA, 0xBE, 0x00, 0x01, 0x00, 0x00});
}

TEST(CloneMessages, PingLayout) {
  expect_wire_layout(CLONE_Ping::make(3, 0x00010002), {0x4E, 0x4E, 0x00, 0x03, 0x00, 0x01, 0x00, 0x02});
}

TEST(CloneMessages, RoundRobinAddLayout) {
  expect_wire_layout(CLONE_RoundRobin_Add::make(0xABCD, 9),
                     {0x4E, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0xAB, 0xCD});
}

TEST(CloneMessages, RoundRobinKeyLayout) {
  expect_wire_layout(CLONE_RoundRobin_Key::make(0x101, 0x31, 0x00020001, 1, 0xABCD, 9),
                     {0x4E, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x01, 0x01,
                      0x00, 0x00, 0x00, 0x31, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                      0x00, 0x00, 0xAB, 0xCD});
}

TEST(CloneMessages, CommandLayoutCarriesTheTextWithItsNul) {
  Bytes wire = {0x4E, 0x4E, 0x00, 0x04, 0x00, 0x00, 0x00, 0x77, 0x00, 0x00, 0x00, 0x6E,
                0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x55,
                'r',  'u',  'n',  0x00};
  Bytes sent = CLONE_Command::build(0x55, clone_cmd::kCommandLine, 1, 2, "run", 0x77);
  ASSERT_TRUE(body_to_network(*CLONE_Command::in(sent)));
  EXPECT_EQ(sent, wire);

  CLONE_Command* got = body_at<CLONE_Command>(wire.data(), wire.size());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->clone_id, 0x55u);
  EXPECT_EQ(got->code, clone_cmd::kCommandLine);
  EXPECT_EQ(got->a, 1u);
  EXPECT_EQ(got->b, 2u);
  EXPECT_EQ(got->origin, 0x77u);
  EXPECT_EQ(got->text_length, 4);
  EXPECT_EQ(got->text_view(), "run");
}

struct BuildCase {
  const char* what;
  std::string text;
  bool null_text;
  size_t text_length;
  size_t chars;
};

TEST(CloneMessages, CommandBuildCutsTheTextTo1023Characters) {
  const BuildCase cases[] = {
      {"no text", "", true, 0, 0},
      {"empty text", "", false, 1, 0},
      {"short", "bring", false, 6, 5},
      {"1023 characters fit", std::string(1023, 'a'), false, 1024, 1023},
      {"1024 characters", std::string(1024, 'b'), false, 1024, 1023},
      {"5000 characters", std::string(5000, 'c'), false, 1024, 1023},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = CLONE_Command::build(7, clone_cmd::kName, 0, 0, c.null_text ? nullptr : c.text.c_str(), 1);
    CLONE_Command* body = CLONE_Command::in(bytes);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->marker, wire::kHostMarker);
    EXPECT_EQ(body->text_length, c.text_length);
    EXPECT_EQ(bytes.size(), CLONE_Command::kFixedSize + c.text_length);
    EXPECT_EQ(body->text_view(), c.text.substr(0, c.chars));
    if (c.text_length > 0) {
      EXPECT_EQ(bytes.back(), 0);
    }
  }
}

struct ClampCase {
  const char* what;
  uint16_t declared;
  std::string arrived;  // the text bytes after the fixed part
  uint16_t text_length;
  std::string text;
};

TEST(CloneMessages, ReceivedCommandTextIsClampedToWhatArrived) {
  const ClampCase cases[] = {
      {"as declared", 4, std::string("run\0", 4), 4, "run"},
      {"declared more than arrived", 10, std::string("run\0", 4), 4, "run"},
      {"no text declared", 0, "junk", 0, ""},
      {"no text arrived", 4, "", 0, ""},
      {"text without its NUL ends inside", 5, "abcde", 5, "abcd"},
      {"declared above the limit", 2000, std::string(2000, 'x'), 1024, std::string(1023, 'x')},
      {"limit with more bytes behind", 1024, std::string(1030, 'y'), 1024, std::string(1023, 'y')},
  };
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes wire = {0x4E, 0x4E, static_cast<uint8_t>(c.declared >> 8), static_cast<uint8_t>(c.declared),
                  0, 0, 0, 1, 0, 0, 0, 0x76, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    wire.insert(wire.end(), c.arrived.begin(), c.arrived.end());
    CLONE_Command* got = body_at<CLONE_Command>(wire.data(), wire.size());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->text_length, c.text_length);
    EXPECT_EQ(got->text_view(), c.text);
    EXPECT_EQ(got->clone_id, 3u);
  }
}

TEST(CloneMessages, CommandRoundTripKeepsTheText) {
  Bytes bytes = CLONE_Command::build(0x10, clone_cmd::kName, 0, 0, "Mage : 2", 5);
  ASSERT_TRUE(body_to_network(*CLONE_Command::in(bytes)));
  CLONE_Command* got = body_at<CLONE_Command>(bytes.data(), bytes.size());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->text_view(), "Mage : 2");
  EXPECT_EQ(got->size(), bytes.size());
}

TEST(CloneMessages, HotstringTextIsCutTo31Characters) {
  CLONE_Hotstring made = CLONE_Hotstring::make(0, std::string(40, 'n').c_str(), 1);
  EXPECT_EQ(made.text_view(), std::string(31, 'n'));
  CLONE_Hotstring empty = CLONE_Hotstring::make(0, nullptr, 1);
  EXPECT_EQ(empty.text_view(), "");

  // A peer that fills all 32 bytes without a NUL.
  Bytes wire = concat({0x4E, 0x4E, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, Bytes(32, 'z'));
  CLONE_Hotstring* got = body_at<CLONE_Hotstring>(wire.data(), wire.size());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->text_view(), std::string(31, 'z'));
  Bytes again = concat({0x4E, 0x4E, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, Bytes(32, 'z'));
  std::optional<CLONE_Hotstring> copy = read_body<CLONE_Hotstring>(again.data(), again.size());
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(copy->text_view(), std::string(31, 'z'));
}

TEST(CloneMessages, HeldKeysLayoutListsEachWordInNetworkOrder) {
  const uint32_t heal = CLONE_HeldKeys::label_word("heal");
  Bytes sent = CLONE_HeldKeys::build({0x57, heal});
  ASSERT_TRUE(body_to_network(*CLONE_HeldKeys::in(sent)));
  EXPECT_EQ(sent, (Bytes{0x4E, 0x4E, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x57,
                         static_cast<uint8_t>(heal >> 24), static_cast<uint8_t>(heal >> 16),
                         static_cast<uint8_t>(heal >> 8), static_cast<uint8_t>(heal)}));
  CLONE_HeldKeys* got = body_at<CLONE_HeldKeys>(sent.data(), sent.size());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->count, 2);
  EXPECT_EQ(got->word(0), 0x57u);
  EXPECT_TRUE(got->lists(heal));
  EXPECT_FALSE(got->lists(0x58));
  EXPECT_EQ(got->flags, 0);
}

// A plain key's word is its code; a label's has bit 31 and reads the label as a
// peer's windows do: its first 31 characters, without regard to case.
TEST(CloneMessages, HeldKeysWordsTellKeysAndLabelsApart) {
  EXPECT_EQ(CLONE_HeldKeys::key_word(0x57), 0x57u);
  EXPECT_EQ(CLONE_HeldKeys::key_word(0x80000057u), 0x57u);
  const uint32_t heal = CLONE_HeldKeys::label_word("heal");
  EXPECT_NE(heal & 0x80000000u, 0u);
  EXPECT_EQ(CLONE_HeldKeys::label_word("HeAl"), heal);
  EXPECT_NE(CLONE_HeldKeys::label_word("heal2"), heal);
  EXPECT_EQ(CLONE_HeldKeys::label_word(std::string(31, 'a') + "b"), CLONE_HeldKeys::label_word(std::string(31, 'a')));
  EXPECT_NE(CLONE_HeldKeys::label_word(std::string(30, 'a') + "b"), CLONE_HeldKeys::label_word(std::string(31, 'a')));
}

TEST(CloneMessages, HeldKeysListIsCutShortAndClampedToWhatArrived) {
  std::vector<uint32_t> many;
  for (uint32_t i = 1; i <= CLONE_HeldKeys::kMaxWords + 5; ++i) many.push_back(i);
  Bytes bytes = CLONE_HeldKeys::build(many);
  CLONE_HeldKeys* made = CLONE_HeldKeys::in(bytes);
  EXPECT_EQ(made->count, CLONE_HeldKeys::kMaxWords);
  EXPECT_EQ(made->flags, CLONE_HeldKeys::kCutShort);
  EXPECT_EQ(bytes.size(), made->size());

  // A peer that declares 300 words and sends 3 and a half.
  Bytes wire = {0x4E, 0x4E, 0x01, 0x2C, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0};
  CLONE_HeldKeys* got = body_at<CLONE_HeldKeys>(wire.data(), wire.size());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->count, 3);
  EXPECT_TRUE(got->lists(3));
  EXPECT_FALSE(got->lists(0));
}
