// The clone menu's regions and the engine's requests to the main window, through a
// recording engine control: what the menu offers for a window, what choosing does,
// and the swap and click-in-all texts read strictly.
#include <gtest/gtest.h>

#include "tests/support/RecordingEngineControl.h"
#include "ui/main/EngineRequests.h"
#include "ui/main/RegionMenu.h"

namespace {

using Kind = RegionMenu::Entry::Kind;

TEST(RegionMenu, AWindowInARegionIsOfferedUnmaximize) {
  RecordingEngineControl engine;
  engine.regionWindow = 0x10010;
  engine.region = "main";
  engine.free = {"pip"};
  RegionMenu menu;
  const RegionMenu::Entry entry = menu.build(engine, 0x10010, true);
  EXPECT_EQ(entry.kind, Kind::kUnmaximize);
  EXPECT_EQ(entry.text, "un-maximize (main)");
  EXPECT_TRUE(entry.items.empty());
  EXPECT_EQ(menu.choose(engine, RegionMenu::kUnmaximize, 0x10010), 0);
  EXPECT_EQ(engine.lines(), std::vector<std::string>{"unmaximize 65552"});
}

TEST(RegionMenu, OtherWindowsAreOfferedTheFreeRegionsWhileTheMaximizerIsOn) {
  RecordingEngineControl engine;
  engine.free = {"main", "pip", "pip2"};
  RegionMenu menu;
  EXPECT_EQ(menu.build(engine, 0x10020, false).kind, Kind::kNone) << "maximizer off";
  EXPECT_EQ(menu.choose(engine, 256, 0x10020), -1) << "nothing was offered";
  const RegionMenu::Entry entry = menu.build(engine, 0x10020, true);
  EXPECT_EQ(entry.kind, Kind::kRegions);
  EXPECT_EQ(entry.text, "maximizer...");
  EXPECT_EQ(entry.items, (std::vector<RegionMenu::Item>{{256, "main"}, {257, "pip"}, {258, "pip2"}}));
  EXPECT_EQ(menu.choose(engine, 257, 0x10020), 0);
  EXPECT_EQ(menu.choose(engine, 259, 0x10020), -1);
  EXPECT_EQ(menu.choose(engine, 256, 0), -1) << "no window";
  EXPECT_EQ(engine.lines(), std::vector<std::string>{"maximize 65568 pip"});
}

TEST(RegionMenu, AtMost33RegionsGetIds) {
  RecordingEngineControl engine;
  for (int i = 0; i < 40; ++i) engine.free.push_back("r" + std::to_string(i));
  RegionMenu menu;
  const RegionMenu::Entry entry = menu.build(engine, 1, true);
  ASSERT_EQ(entry.items.size(), 33u);
  EXPECT_EQ(entry.items.back().id, RegionMenu::kLastRegion);
}

TEST(EngineRequests, SwapAndClickInAllAreReadAndCarriedOut) {
  RecordingEngineControl engine;
  EXPECT_TRUE(EngineRequests::run(engine, "swap.10010.122.4.-1"));
  EXPECT_TRUE(EngineRequests::run(engine, "gclick.10020.200.150.400.300.1"));
  EXPECT_EQ(engine.lines(), (std::vector<std::string>{"swap 65552 122 4 4294967295",
                                                      "gclick 65568 200,150 400x300 1"}));
}

TEST(EngineRequests, TextsThatDoNotReadAreRefused) {
  RecordingEngineControl engine;
  for (const char* text : {"", "swap", "swap.10010.122.4", "swap.zz.1.2.3", "gclick.10010.1.2.3.4",
                           "click.10010.1.2.1", "pushfocus", "swap.10010.1.2.3.4"}) {
    EXPECT_FALSE(EngineRequests::run(engine, text)) << text;
  }
  EXPECT_TRUE(engine.lines().empty());
}

}  // namespace
