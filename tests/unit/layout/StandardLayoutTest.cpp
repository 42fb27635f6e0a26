// The standard layouts: every type on monitors of several shapes, side on and off, as
// rectangles worked out by hand; and for every type and size, that the regions stay on
// the screen and, but for the picture in picture, never overlap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/StandardLayout.h"

namespace {

using R = KaRect;
using L = StandardLayout;

std::string text(const std::vector<KaRect>& rects) {
  std::string out;
  for (const KaRect& r : rects) {
    out += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
  }
  return out;
}

struct Case {
  int type;
  int32_t w, h;
  bool side;
  std::vector<KaRect> want;
  int32_t cx, cy;
};

TEST(StandardLayoutTest, RegionsOfEveryTypeOnSeveralScreens) {
  const Case cases[] = {
      {L::kNone, 1920, 1080, true, {}, 0, 0},
      {L::kOne, 1920, 1080, true, {R{0, 0, 1920, 1080}}, 960, 540},
      {L::kOne, 100, 56, false, {R{0, 0, 100, 56}}, 50, 28},
      // Two: the main window and one beside it (half the width each) or below it.
      {L::kTwo, 1920, 1080, true, {R{0, 0, 960, 1080}, R{960, 0, 1920, 1080}}, 480, 540},
      {L::kTwo, 1920, 1080, false, {R{0, 0, 1920, 540}, R{0, 540, 1920, 1080}}, 960, 270},
      // A quarter-size window three eighths in from the lower right corner.
      {L::kPip, 1920, 1080, true, {R{0, 0, 1920, 1080}, R{1200, 675, 1680, 945}}, 960, 540},
      {L::kPip, 100, 81, true, {R{0, 0, 100, 81}, R{63, 51, 88, 71}}, 50, 40},
      {L::kPip, 1080, 1920, false, {R{0, 0, 1080, 1920}, R{675, 1200, 945, 1680}}, 540, 960},
      {L::kThree, 1920, 1080, true, {R{0, 0, 1280, 1080}, R{1280, 0, 1920, 540}, R{1280, 540, 1920, 1080}}, 640, 540},
      {L::kThree, 1280, 1024, false, {R{0, 0, 1280, 683}, R{0, 683, 640, 1024}, R{640, 683, 1280, 1024}}, 640, 341},
      {L::kFour, 1920, 1080, true,
       {R{0, 0, 1440, 1080}, R{1440, 0, 1920, 360}, R{1440, 360, 1920, 720}, R{1440, 720, 1920, 1080}}, 720, 540},
      // Remainders of the division are left over at the right and bottom edges.
      {L::kFour, 100, 56, false, {R{0, 0, 100, 42}, R{0, 42, 33, 56}, R{33, 42, 66, 56}, R{66, 42, 99, 56}}, 50, 21},
      {L::kTwoByTwo, 1920, 1080, true,
       {R{0, 0, 960, 540}, R{0, 540, 960, 1080}, R{960, 0, 1920, 540}, R{960, 540, 1920, 1080}}, 960, 540},
      {L::kTwoByTwo, 101, 57, false, {R{0, 0, 50, 28}, R{0, 28, 50, 56}, R{50, 0, 100, 28}, R{50, 28, 100, 56}}, 50, 28},
      {L::kFive, 2560, 1440, true,
       {R{0, 0, 2048, 1440}, R{2048, 0, 2560, 360}, R{2048, 360, 2560, 720}, R{2048, 720, 2560, 1080},
        R{2048, 1080, 2560, 1440}},
       1024, 720},
      {L::kFive, 2560, 1440, false,
       {R{0, 0, 2560, 1152}, R{0, 1152, 640, 1440}, R{640, 1152, 1280, 1440}, R{1280, 1152, 1920, 1440},
        R{1920, 1152, 2560, 1440}},
       1280, 576},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " on " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                 (c.side ? " side" : " bottom"));
    const L::Result r = L::regions(c.type, c.w, c.h, c.side);
    EXPECT_EQ(text(r.regions), text(c.want));
    EXPECT_EQ(static_cast<int>(r.regions.size()), L::windowCount(c.type));
    if (!c.want.empty()) {
      EXPECT_EQ(r.centreX, c.cx);
      EXPECT_EQ(r.centreY, c.cy);
    }
  }
}

bool overlap(const KaRect& a, const KaRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(StandardLayoutTest, RegionsStayOnTheScreenAndApart) {
  const int types[] = {L::kOne, L::kTwo, L::kPip, L::kThree, L::kFour, L::kTwoByTwo, L::kFive};
  const std::pair<int32_t, int32_t> sizes[] = {{100, 100}, {640, 480}, {1280, 1024}, {1920, 1080},
                                               {1080, 1920}, {3440, 1440}, {7, 5}};
  for (int type : types) {
    for (const auto& [w, h] : sizes) {
      for (bool side : {true, false}) {
        SCOPED_TRACE(std::to_string(type) + " " + std::to_string(w) + "x" + std::to_string(h));
        const std::vector<KaRect> rs = L::regions(type, w, h, side).regions;
        for (size_t i = 0; i < rs.size(); ++i) {
          EXPECT_TRUE(rs[i].left >= 0 && rs[i].top >= 0 && rs[i].right <= w && rs[i].bottom <= h) << text({rs[i]});
          EXPECT_TRUE(rs[i].width() > 0 && rs[i].height() > 0 || w < 8) << text({rs[i]});
          for (size_t j = i + 1; j < rs.size() && type != L::kPip; ++j) EXPECT_FALSE(overlap(rs[i], rs[j]));
        }
      }
    }
  }
}

TEST(StandardLayoutTest, WindowCountsAndTheTypeForAnAccountCount) {
  const std::pair<int, int> counts[] = {{L::kNone, 0}, {L::kOne, 1},      {L::kTwo, 2},  {L::kPip, 2}, {L::kThree, 3},
                                        {L::kFour, 4}, {L::kTwoByTwo, 4}, {L::kFive, 5}, {3, 0},       {128, 0}};
  for (const auto& [type, n] : counts) EXPECT_EQ(L::windowCount(type), n) << type;
  const std::pair<int, int> fits[] = {{-1, L::kNone}, {0, L::kNone},  {1, L::kOne},  {2, L::kPip},
                                      {3, L::kThree}, {4, L::kFour}, {5, L::kFive}, {9, L::kFive}};
  for (const auto& [accounts, type] : fits) EXPECT_EQ(L::forWindows(accounts), type) << accounts;
}

}  // namespace
