// The automatic message of the day's countdown on its close button.
#include "ui/motd/MotdCountdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Ticks every 250 ms from start (plus offset) until the countdown closes, and lists
// what the button showed; "CLOSE" marks the close.
std::vector<std::string> run_from(uint32_t start, uint32_t offset) {
  MotdCountdown c(start);
  std::vector<std::string> seen;
  for (uint32_t t = start + offset; seen.size() < 100; t += MotdCountdown::kTickMs) {
    std::string label;
    const auto step = c.tick(t, &label);
    if (step == MotdCountdown::Step::kClose) {
      seen.push_back("CLOSE");
      // Closed for good: every later tick does nothing.
      for (int k = 1; k <= 8; ++k) EXPECT_EQ(c.tick(t + k * MotdCountdown::kTickMs, &label), MotdCountdown::Step::kNothing);
      break;
    }
    if (seen.empty() || seen.back() != label) seen.push_back(label);
  }
  return seen;
}

TEST(MotdCountdown, CountsNineToOneThenClosesOnce) {
  const std::vector<std::string> expected = {"close (9)", "close (8)", "close (7)", "close (6)", "close (5)", "close (4)",
                                             "close (3)", "close (2)", "close (1)", "CLOSE"};
  for (uint32_t start : {0u, 123456u, 0xFFFFF000u}) {  // across the clock's wrap too
    EXPECT_EQ(run_from(start, MotdCountdown::kTickMs), expected) << start;
  }
}

TEST(MotdCountdown, ShowsOneForTheLastStretchAndClosesBelowHalfASecond) {
  struct Case {
    int32_t left;
    std::string label;  // empty: closes
  } cases[] = {{10000, "close (10)"}, {9999, "close (9)"}, {2000, "close (2)"}, {1999, "close (1)"},
               {500, "close (1)"},    {499, ""},           {0, ""},             {-5000, ""}};
  for (const Case& c : cases) {
    MotdCountdown countdown(1000);
    std::string label;
    const auto step = countdown.tick(1000 + MotdCountdown::kSpanMs - c.left, &label);
    if (c.label.empty()) {
      EXPECT_EQ(step, MotdCountdown::Step::kClose) << c.left;
    } else {
      EXPECT_EQ(step, MotdCountdown::Step::kLabel) << c.left;
      EXPECT_EQ(label, c.label) << c.left;
    }
  }
}

}  // namespace
