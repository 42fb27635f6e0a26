// The picture-in-picture swap: the Part's sequence of swaps over main, pip and
// pip2, what it refuses, the keymaps and the focus that follow it, and the whole
// road from the hotkey typed to the windows exchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/RegionsFixture.h"

namespace {

using namespace winval;
using Windows = std::vector<WindowHandle>;

class PipSwapTest : public RegionsFixture {
 protected:
  void SetUp() override {
    pipLayout();
    a = game("A"), b = game("B"), c = game("C");
    ASSERT_EQ(list().assignByName(a, "main"), 0);
    ASSERT_EQ(list().assignByName(b, "pip"), 0);
    ASSERT_EQ(list().assignByName(c, "pip2"), 0);
  }
  bool swap(WindowHandle focus, uint32_t code) {
    return maximizer().swap(focus, code, 0, 0);
  }
  WindowHandle a = 0, b = 0, c = 0;
};

TEST_F(PipSwapTest, TheExamplesSequence) {
  const struct {
    const char* what;
    char focus;
    uint32_t key;
    bool swapped;
    const char* shown;  // main, pip, pip2
    char focused;       // '-': unchanged
  } steps[] = {
      {"K with the focus on A in main", 'A', kF11, true, "BAC", 'B'},
      {"K again with the focus on B (now in main)", 'B', kF11, false, "BAC", '-'},
      {"K2 with the focus on B: three windows move", 'B', kF12, true, "CBA", 'C'},
      {"K2 with the focus on A in pip2: A goes home", 'A', kF12, true, "ABC", 'C'},
      {"K with the focus on A in main", 'A', kF11, true, "BAC", 'B'},
      {"K with the focus on A (now in pip): both go home", 'A', kF11, true, "ABC", 'B'},
  };
  auto win = [&](char n) { return n == 'A' ? a : n == 'B' ? b : c; };
  for (const auto& s : steps) {
    const WindowHandle before = desktop_.foreground_window();
    EXPECT_EQ(swap(win(s.focus), s.key), s.swapped) << s.what;
    const Windows want{win(s.shown[0]), win(s.shown[1]), win(s.shown[2])};
    EXPECT_EQ(shown(), want) << s.what;
    EXPECT_EQ(homes(), (Windows{a, b, c})) << s.what << ": a swap changes what is shown only";
    EXPECT_EQ(desktop_.foreground_window(), s.focused == '-' ? before : win(s.focused)) << s.what;
    EXPECT_EQ(rectOf(want[0]), (KaRect{0, 0, 1280, 1080})) << s.what;
    EXPECT_EQ(rectOf(want[1]), (KaRect{1280, 0, 1920, 360})) << s.what;
  }
}

TEST_F(PipSwapTest, NothingMovesForAWindowInNoRegionOrAKeyOfNoRegion) {
  const WindowHandle elsewhere = game("elsewhere");
  EXPECT_FALSE(swap(elsewhere, kF11));
  EXPECT_FALSE(swap(a, 0x41));
  EXPECT_FALSE(swap(0, kF11));
  EXPECT_EQ(shown(), (Windows{a, b, c}));
  EXPECT_EQ(rectOf(elsewhere), KaRect{});
}

TEST_F(PipSwapTest, ARegionWithoutItsOwnWindowSwapsNothing) {
  ASSERT_EQ(list().assignByName(0, "pip"), 0);  // pip's window was taken out
  EXPECT_FALSE(swap(a, kF11));
  EXPECT_EQ(shown(), (Windows{a, 0, c}));
}

TEST_F(PipSwapTest, EachWindowGetsTheKeymapOfTheRegionItIsShownIn) {
  const std::string big = keymap("big", "k(49.0.0):hs(heal)\n");
  const std::string small = keymap("small", "k(50.0.0):hs(heal)\n");
  std::vector<RegionSpec> specs = core().settings().regions;
  specs[0].keymapFile = big.c_str();
  specs[1].keymapFile = small.c_str();
  ASSERT_EQ(maximizer().setRegions(specs), 0);
  ASSERT_TRUE(swap(a, kF11));
  EXPECT_STREQ(cloneOf(b)->keymaps().regionKeymapFile().c_str(), big.c_str());
  EXPECT_STREQ(cloneOf(a)->keymaps().regionKeymapFile().c_str(), small.c_str());
  EXPECT_EQ(cloneOf(a)->translateOutward(key('2')), Key("heal"));
}

// The hotkey typed into A: the key pipeline queues "@swap"; the main window reads
// the numbers back as it will from its message and runs the swap.
TEST_F(PipSwapTest, TheHotkeyTypedQueuesTheSwapThatTheMainWindowRuns) {
  desktop_.set_foreground(a);
  stroke(kF11);
  Command queued;
  ASSERT_TRUE(core().commandQueue().try_pop_front(queued));
  unsigned long window = 0;
  long code = 0, modifiers = 0, second = 0;
  ASSERT_EQ(std::sscanf(queued.name.c_str(), "@swap.%lx.%ld.%ld.%ld", &window, &code, &modifiers, &second), 4)
      << queued.name.c_str();
  EXPECT_EQ(window, a);
  EXPECT_TRUE(maximizer().swap(window, static_cast<uint32_t>(code), static_cast<int32_t>(modifiers),
                               static_cast<uint32_t>(second)));
  EXPECT_EQ(shown(), (Windows{b, a, c}));
  EXPECT_EQ(desktop_.foreground_window(), b);

  desktop_.set_foreground(game("no region"));
  stroke(kF11);
  EXPECT_FALSE(core().commandQueue().try_pop_front(queued)) << "a window in no region queues nothing";
}

}  // namespace
