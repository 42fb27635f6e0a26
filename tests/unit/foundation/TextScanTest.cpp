// The format scanner behind every settings value: sscanf's counting and stopping,
// numbers that saturate instead of overflowing, text fields of any length, and
// quoted texts that count only when their quote is closed.
#include <gtest/gtest.h>

#include <string>

#include "foundation/TextScan.h"

namespace {

struct ThreeNumbers {
  const char* text;
  int fields;
  int32_t a, b, c;
};

TEST(TextScanTest, NumbersCountAndStopLikeScanf) {
  const ThreeNumbers cases[] = {
      {"1,2,3", 3, 1, 2, 3},
      {" -4, +5,  6 trailing", 3, -4, 5, 6},
      {"7,x,9", 1, 7, 0, 0},
      {"", 0, 0, 0, 0},
      {"abc", 0, 0, 0, 0},
      {"99999999999,-99999999999,2147483647", 3, 2147483647, -2147483647 - 1, 2147483647},
      {"1,2", 2, 1, 2, 0},
  };
  for (const auto& c : cases) {
    int32_t a = 0, b = 0, n = 0;
    EXPECT_EQ(ka_scan(c.text, "%d,%ld,%d", {&a, &b, &n}), c.fields) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
    EXPECT_EQ(n, c.c) << c.text;
  }
}

TEST(TextScanTest, QuotedTextNeedsItsClosingQuote) {
  struct Case {
    const char* text;
    int fields;
    const char* title;
    bool complete;
  };
  const Case cases[] = {
      {"1,1,'World of Warcraft'", 3, "World of Warcraft", true},
      {"1,1,''", 2, "", false},  // an empty run is no field, as with %[
      {"1,1,'World of", 2, "", false},
      {"1,1,World'", 2, "", false},
  };
  for (const auto& c : cases) {
    int32_t on = 0, exact = 0;
    std::string title;
    const ScanResult r = ka_scan_full(c.text, "%d,%d,'%[^']'", {&on, &exact, &title});
    EXPECT_EQ(r.fields, c.fields) << c.text;
    EXPECT_EQ(title, c.title) << c.text;
    EXPECT_EQ(r.complete, c.complete) << c.text;
  }
}

TEST(TextScanTest, WordsBlanksAndSets) {
  int32_t flag = 0;
  std::string mail, sub;
  EXPECT_EQ(ka_scan("1.'mail@x.com  WoW 2'", "%d.'%s %[^']'", {&flag, &mail, &sub}), 3);
  EXPECT_EQ(mail, "mail@x.com");
  EXPECT_EQ(sub, "WoW 2");
  // %s takes every non-blank, the quote too; the rest then has nothing for the set.
  mail.clear();
  EXPECT_EQ(ka_scan("1.'mail@x.com'", "%d.'%s %[^']'", {&flag, &mail, &sub}), 2);
  EXPECT_EQ(mail, "mail@x.com'");
  std::string digits;
  EXPECT_EQ(ka_scan("123abc", "%[0-9]", {&digits}), 1);
  EXPECT_EQ(digits, "123");
  std::string capped;
  EXPECT_EQ(ka_scan("abcdef", "%3s", {&capped}), 1);
  EXPECT_EQ(capped, "abc");
}

TEST(TextScanTest, TextOfAnyLengthIsTakenWhole) {
  const std::string big(1 << 20, 'q');
  std::string out;
  EXPECT_EQ(ka_scan(("'" + big + "'").c_str(), "'%[^']'", {&out}), 1);
  EXPECT_EQ(out.size(), big.size());
}

TEST(TextScanTest, HexadecimalAndUnsigned) {
  uint64_t mask = 0;
  EXPECT_EQ(ka_scan("000000000000000f", "%I64x", {&mask}), 1);
  EXPECT_EQ(mask, 15u);
  EXPECT_EQ(ka_scan("0xFFFFFFFFFFFFFFFFFF", "%I64x", {&mask}), 1);
  EXPECT_EQ(mask, UINT64_MAX);
  EXPECT_EQ(ka_scan("zz", "%I64x", {&mask}), 0);
  uint32_t u = 0;
  EXPECT_EQ(ka_scan("-7", "%u", {&u}), 1);
  EXPECT_EQ(u, 4294967289u);  // as the C library reads it
}

TEST(TextScanTest, WrongTargetTypeEndsTheScan) {
  std::string text;
  int32_t n = 0;
  EXPECT_EQ(ka_scan("12 ab", "%d %d", {&n, &text}), 1);
  EXPECT_EQ(ka_scan("12", "%d %d", {&n}), 1);  // no target left
}

TEST(TextScanTest, AtoiSaturatesAndReadsGarbageAsZero) {
  EXPECT_EQ(ka_atoi("  42abc"), 42);
  EXPECT_EQ(ka_atoi("abc"), 0);
  EXPECT_EQ(ka_atoi(nullptr), 0);
  EXPECT_EQ(ka_atoi("-99999999999999999999"), INT32_MIN);
}

}  // namespace
