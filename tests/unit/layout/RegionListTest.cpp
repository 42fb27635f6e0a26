// The region list: which slots hold on to their windows when the regions change,
// the 32-region limit, assignment by name, the lookups, and windows that go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Observers.h"
#include "tests/support/RegionsFixture.h"

namespace {

using namespace winval;
using Windows = std::vector<WindowHandle>;

// The names of the slots a notification list announced.
struct Announced {
  std::vector<std::string> names;
  int note(MsgArgs* args) {
    names.push_back(static_cast<MaximizerRegion*>(ka_observer::pointer_at(args, 0))->spec.name.c_str());
    return 0;
  }
};

class RegionListTest : public RegionsFixture {
 protected:
  std::vector<std::string> copyNames() {
    std::vector<std::string> out;
    for (const RegionSpec& r : core().settings().regions) out.push_back(r.name.c_str());
    return out;
  }
};

TEST_F(RegionListTest, ThirtyTwoRegionsAreHeldAndThirtyThreeChangeNothing) {
  std::vector<RegionSpec> specs;
  for (int i = 0; i < 33; ++i) specs.push_back(region("r" + std::to_string(i), 0, 0, 10, 10));
  ASSERT_EQ(maximizer().setRegions({region("old", 0, 0, 100, 100)}), 0);
  const WindowHandle w = window("game");
  ASSERT_EQ(list().assignByName(w, "old"), 0);

  EXPECT_EQ(maximizer().setRegions(specs), -1);
  EXPECT_EQ(list().size(), 1u);
  EXPECT_EQ(copyNames(), std::vector<std::string>{"old"});
  EXPECT_EQ(shown(), Windows{w});

  specs.pop_back();
  EXPECT_EQ(maximizer().setRegions(specs), 0);
  EXPECT_EQ(list().size(), 32u);
  EXPECT_EQ(copyNames().size(), 32u);
}

TEST_F(RegionListTest, SlotsKeepTheirWindowsExactlyWhenTheirNameStays) {
  ASSERT_EQ(maximizer().setRegions({region("a", 0, 0, 100, 100), region("b", 100, 0, 200, 100)}), 0);
  const WindowHandle wa = window("a"), wb = window("b");
  ASSERT_EQ(list().assignByName(wa, "a"), 0);
  ASSERT_EQ(list().assignByName(wb, "b"), 0);
  Announced removed, added;
  list().removing().add(new Observer<Announced>(&removed, &Announced::note));
  list().added().add(new Observer<Announced>(&added, &Announced::note));

  ASSERT_EQ(maximizer().setRegions({region("B", 500, 500, 900, 800), region("c", 0, 0, 50, 50)}), 0);

  EXPECT_EQ(removed.names, std::vector<std::string>{"a"});
  EXPECT_EQ(added.names, std::vector<std::string>{"c"});
  EXPECT_EQ(copyNames(), (std::vector<std::string>{"B", "c"}));
  EXPECT_EQ(shown(), (Windows{wb, 0}));
  EXPECT_EQ(homes(), (Windows{wb, 0}));
  EXPECT_EQ(rectOf(wb), (KaRect{500, 500, 900, 800})) << "b's window moves to b's new place";
  EXPECT_EQ(rectOf(wa), (KaRect{0, 0, 100, 100})) << "the erased slot's window stays where it is";
}

TEST_F(RegionListTest, AssignByName) {
  ASSERT_EQ(maximizer().setRegions({region("main", 0, 0, 1280, 1080), region("side", 1280, 0, 1920, 540)}), 0);
  const WindowHandle w = window("w"), v = window("v");
  EXPECT_EQ(list().assignByName(w, "MAIN"), 0) << "names compare without case";
  EXPECT_EQ(rectOf(w), (KaRect{0, 0, 1280, 1080}));
  EXPECT_EQ(mouse_->lines(), std::vector<std::string>{"clicker " + std::to_string(w) + " main"});

  EXPECT_EQ(list().assignByName(v, "main"), -1) << "a held region is refused";
  EXPECT_EQ(rectOf(v), KaRect{}) << "and the window is not moved";
  EXPECT_EQ(list().assignByName(v, "nowhere"), -1);

  // After a swap w is shown in side while its home is main: no name releases the
  // slot that shows it.
  list().with([&](RegionList::Slots& s) { s[0].current = 0, s[1].current = w; });
  EXPECT_EQ(list().assignByName(w, nullptr), 0);
  EXPECT_EQ(shown(), (Windows{0, 0}));
  EXPECT_EQ(homes(), (Windows{w, 0}));
  EXPECT_EQ(list().assignByName(w, ""), -1) << "w is shown nowhere now";

  EXPECT_EQ(list().assignByName(0, "main"), 0) << "no window empties the slot";
  EXPECT_EQ(homes(), (Windows{0, 0}));
  EXPECT_EQ(list().assignByName(0, nullptr), -1);
}

TEST_F(RegionListTest, ApplyPlacesOnTheRegionsMonitorOnTopOrNot) {
  addRightMonitor();
  RegionSpec onTop = region("right", 10, 20, 110, 220, Key(), 1);
  onTop.alwaysOnTop = 1;
  ASSERT_EQ(maximizer().setRegions({onTop, region("lost", 5, 5, 50, 50, Key(), 7)}), 0);
  const WindowHandle w = window("w"), v = window("v");
  ASSERT_EQ(list().assignByName(w, "right"), 0);
  ASSERT_EQ(list().assignByName(v, "lost"), 0);
  SimWindow info;
  ASSERT_TRUE(desktop_.window(w, info));
  EXPECT_EQ(info.rect, (KaRect{1930, 20, 2030, 220}));
  EXPECT_TRUE(info.topmost);
  EXPECT_TRUE(info.visible);
  ASSERT_TRUE(desktop_.window(v, info));
  EXPECT_EQ(info.rect, (KaRect{5, 5, 50, 50})) << "a monitor the table lacks: the rectangle as it is";
  EXPECT_FALSE(info.topmost);

  KaRect free;
  ASSERT_EQ(maximizer().setRegions({onTop, region("lost", 5, 5, 50, 50, Key(), 7), region("spare", 1, 2, 3, 4, Key(), 1)}),
            0);
  EXPECT_EQ(list().freeRectByName("right", free), -1) << "held";
  EXPECT_EQ(list().freeRectByName("", free), -1);
  ASSERT_EQ(list().freeRectByName("SPARE", free), 0);
  EXPECT_EQ(free, (KaRect{1921, 2, 1923, 4}));
}

TEST_F(RegionListTest, LookupsFindTheFirstMatchingSlot) {
  ASSERT_EQ(maximizer().setRegions({region("a", 0, 0, 1, 1), region("b", 0, 0, 1, 1, key(kF11, Key::kLCtrl)),
                                    region("c", 0, 0, 1, 1, Key(0, 0, Key::kLCtrl))}),
            0);
  const WindowHandle w = window("w");
  ASSERT_EQ(list().assignByName(w, "c"), 0);
  EXPECT_EQ(list().findByCurrent(w)->spec.name, KaString("c"));
  EXPECT_FALSE(list().findByCurrent(window("x")));
  EXPECT_EQ(list().findByName("B")->spec.name, KaString("b"));
  EXPECT_FALSE(list().findByName(""));
  EXPECT_EQ(list().findByPipKey(key(kF11, Key::kLCtrl))->spec.name, KaString("b"));
  EXPECT_FALSE(list().findByPipKey(key(kF11))) << "other modifiers";
  EXPECT_FALSE(list().findByPipKey(Key(0, 0, Key::kLCtrl))) << "a key without a code never matches";
}

TEST_F(RegionListTest, GoneWindowsLeaveTheirSlots) {
  ASSERT_EQ(maximizer().setRegions({region("a", 0, 0, 1, 1), region("b", 0, 0, 1, 1)}), 0);
  const WindowHandle wa = window("a"), wb = window("b");
  ASSERT_EQ(list().assignByName(wa, "a"), 0);
  ASSERT_EQ(list().assignByName(wb, "b"), 0);
  EXPECT_FALSE(list().hasFreeSlot());
  desktop_.destroy_window(wa);
  list().clearDeadWindows();
  EXPECT_EQ(shown(), (Windows{0, wb}));
  EXPECT_EQ(homes(), (Windows{wa, wb})) << "a menu or a swap may still name the home";
  EXPECT_TRUE(list().hasFreeSlot());

  // After a swap: b's slot shows a window whose home is elsewhere.
  list().with([&](RegionList::Slots& s) { s[0].current = wb, s[1].current = wa; });
  list().forgetWindows({wa});
  EXPECT_EQ(shown(), (Windows{wb, 0}));
  EXPECT_EQ(homes(), (Windows{0, wb}));
}

}  // namespace
