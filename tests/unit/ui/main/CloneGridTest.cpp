// The clone list as grid rows on a real engine: rows come and go with the clones,
// names and statuses follow, only this PC's windows take a name, and the menu reads
// the clone's state.

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "ui/main/CloneGrid.h"
#include "ui/main/CloneMenu.h"

namespace {

class CloneGridTest : public EngineFixture {
 protected:
  CloneGrid grid{core().clones(), core(), 400};
};

TEST_F(CloneGridTest, ColumnsAreTitleAndStatusFillingThePlaceholder) {
  ASSERT_EQ(grid.columns().count(), 2);
  EXPECT_EQ(grid.columns().column(0)->title, "title");
  EXPECT_EQ(grid.columns().column(0)->width, 150);
  EXPECT_EQ(grid.columns().column(1)->title, "status");
  EXPECT_EQ(grid.columns().column(1)->width, 250);
}

TEST_F(CloneGridTest, RowsFollowTheClonesAndTheirTexts) {
  const WindowHandle a = game("World of Warcraft");
  const WindowHandle b = game("World of Warcraft");
  grid.sync();
  ASSERT_EQ(grid.rows().count(), 2);
  KaGridRow* row = grid.rows().rowOf(cloneOf(a)->id());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->cellText(0), "World of Warcraft");
  EXPECT_EQ(row->cellText(1), cloneOf(a)->getStatus());
  EXPECT_TRUE(row->cell(0)->isEditable());
  EXPECT_FALSE(row->cell(1)->isEditable());
  EXPECT_EQ(row->background(), 0xFFFFFFu);

  cloneOf(b)->displayName = "healer";
  cloneOf(b)->toggleSuspended();
  grid.sync();
  KaGridRow* rowB = grid.rows().rowOf(cloneOf(b)->id());
  EXPECT_EQ(rowB->cellText(0), "healer");
  EXPECT_EQ(rowB->cellText(1).substr(0, 4), "  s ");

  const uint32_t gone = cloneOf(a)->id();
  desktop_.destroy_window(a);
  core().housekeeping().tick();
  grid.sync();
  EXPECT_EQ(grid.rows().count(), 1);
  EXPECT_EQ(grid.rows().rowOf(gone), nullptr);
}

// A game window's status ends in its delay once keys went into it, looked at again
// once a second (each change repaints the row).
TEST_F(CloneGridTest, AGameWindowsStatusShowsItsDelayLookedAtOnceASecond) {
  uint32_t now = 5000;
  CloneGrid timed{core().clones(), core(), 400, [&] { return now; }};
  const WindowHandle a = game("World of Warcraft");
  const WindowHandle b = game("World of Warcraft");
  desktop_.set_foreground(a);
  timed.sync();
  KaGridRow* row = timed.rows().rowOf(cloneOf(b)->id());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->cellText(1), cloneOf(b)->getStatus()) << "no key yet: no delay";
  system_.now_us = 5000000;
  cloneOf(b)->deliverHookedKey(winval::WM_KEYDOWN, Key('A', 0, 0), 5000000 - 1500);
  now += CloneGrid::kDelayLookMs - 1;
  timed.sync();
  EXPECT_EQ(row->cellText(1), cloneOf(b)->getStatus()) << "looked at less than a second ago";
  now += 1;
  timed.sync();
  const std::string status = row->cellText(1);
  EXPECT_EQ(status.substr(status.size() - 14), " delay 1.50 ms") << status;
  EXPECT_EQ(status.substr(0, 4), cloneOf(b)->getStatus().substr(0, 4));
  EXPECT_EQ(timed.rows().rowOf(cloneOf(a)->id())->cellText(1), cloneOf(a)->getStatus()) << "a got no copy";
}

TEST(CloneGridDelayText, TwoDecimalsBelowTenMillisecondsOneAbove) {
  EXPECT_EQ(CloneGrid::delayText(0), "delay 0.00 ms");
  EXPECT_EQ(CloneGrid::delayText(420), "delay 0.42 ms");
  EXPECT_EQ(CloneGrid::delayText(9994), "delay 9.99 ms");
  EXPECT_EQ(CloneGrid::delayText(12345), "delay 12.3 ms");
  EXPECT_EQ(CloneGrid::delayText(100000), "delay 100.0 ms");
}

TEST_F(CloneGridTest, AnEditedNameRenamesTheClone) {
  const WindowHandle a = game("World of Warcraft");
  grid.sync();
  const uint32_t id = cloneOf(a)->id();
  EXPECT_EQ(grid.nameEdited(id, "tank"), 0);
  EXPECT_STREQ(cloneOf(a)->displayName.c_str(), "tank");
  EXPECT_EQ(grid.nameEdited(999999, "nobody"), -1);
}

TEST_F(CloneGridTest, TheMenuReadsTheClonesState) {
  const WindowHandle a = game("World of Warcraft");
  Clone& clone = *cloneOf(a);
  using T = CloneMenu::Text;
  EXPECT_EQ(CloneMenu::menuFor(clone), CloneMenu::kCloneMenu);
  EXPECT_EQ(CloneMenu::texts(clone, true),
            (std::vector<T>{{CloneMenu::kPassMice, "No mice"}, {CloneMenu::kRoundRobin, "RoundRobin - Exclude"}}));
  clone.toggleSuspended();
  clone.togglePassOnlyHotstrings();
  clone.toggleRoundRobin();
  EXPECT_EQ(CloneMenu::texts(clone, false),
            (std::vector<T>{{CloneMenu::kSuspend, "Activate"},
                            {CloneMenu::kPassOnlyHotstrings, "Pass all keys"},
                            {CloneMenu::kPassMice, "Pass mice"},
                            {CloneMenu::kRoundRobin, "RoundRobin - Allow"}}));
  EXPECT_EQ(CloneMenu::commandOf(CloneMenu::kMinimise), IEngineControl::CloneCommand::kMinimise);
  EXPECT_FALSE(CloneMenu::commandOf(CloneMenu::kLoadKeymap).has_value());
}

}  // namespace
