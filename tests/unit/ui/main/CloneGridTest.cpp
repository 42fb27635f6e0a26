// The clone list as grid rows on a real engine: rows come and go with the clones,
// names and statuses follow (under their own columns wherever the user moved or hid
// them), only this PC's windows take a name, a header click sorts, and the menu
// reads the clone's state.

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "ui/main/CloneGrid.h"
#include "ui/main/CloneMenu.h"
#include "ui/main/MainDialogModel.h"

namespace {

class CloneGridTest : public EngineFixture {
 protected:
  // What the row shows under the column titled so.
  std::string shownUnder(const KaGridRow& row, const char* title) {
    const KaGridCell* cell = row.cell(grid.columns().find(title));
    return cell ? cell->text() : "(no cell)";
  }
  std::vector<std::string> shownNames() {
    std::vector<std::string> out;
    for (int i = 0; i < grid.rows().count(); ++i) out.push_back(shownUnder(*grid.rows().at(i), "title"));
    return out;
  }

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

TEST_F(CloneGridTest, NamesAndStatusesStayUnderTheirColumnsWhenTheUserMovesOrHidesThem) {
  const WindowHandle a = game("World of Warcraft");
  grid.sync();
  cloneOf(a)->displayName = "tank";
  grid.columns().move(0, 2);  // "status" first, as a header dragged
  const WindowHandle b = game("World of Warcraft");
  cloneOf(b)->displayName = "healer";
  cloneOf(b)->toggleSuspended();
  grid.sync();  // as the 50 ms refresh does
  for (const WindowHandle w : {a, b}) {
    const KaGridRow& row = *grid.rows().rowOf(cloneOf(w)->id());
    EXPECT_EQ(shownUnder(row, "title"), cloneOf(w)->displayName.c_str());
    EXPECT_EQ(shownUnder(row, "status"), cloneOf(w)->getStatus());
    // The name cell is still the one that takes a name.
    EXPECT_TRUE(row.cell(grid.columns().find("title"))->isEditable());
  }
  // A hidden status follows the clone, and shows again with the column.
  grid.columns().remove(grid.columns().find("status"), true);
  cloneOf(b)->toggleSuspended();
  grid.sync();
  grid.columns().showAt("status", 0);
  const KaGridRow& rowB = *grid.rows().rowOf(cloneOf(b)->id());
  EXPECT_EQ(shownUnder(rowB, "status"), cloneOf(b)->getStatus());
  EXPECT_EQ(shownUnder(rowB, "title"), "healer");
}

TEST_F(CloneGridTest, AHeaderClickSortsTheClonesAndASecondClickReverses) {
  const char* names[] = {"mage", "Druid", "warlock"};
  for (const char* n : names) cloneOf(game("World of Warcraft"))->displayName = n;
  grid.columns().move(1, 0);  // the user moved "status" first: "title" is the second header now
  grid.sync();
  grid.columns().click(grid.columns().find("title"));
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"Druid", "mage", "warlock"}));
  grid.columns().click(grid.columns().find("title"));
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"warlock", "mage", "Druid"}));
  // The list stays sorted: a new clone and a new name take their places.
  cloneOf(game("World of Warcraft"))->displayName = "priest";
  grid.sync();
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"warlock", "priest", "mage", "Druid"}));
  EXPECT_EQ(grid.nameEdited(grid.rows().at(0)->key(), "hunter"), 0);
  grid.sync();
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"priest", "mage", "hunter", "Druid"}));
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

// A PC that asks to link is a row of its own kind (the peers make it): its menu
// answers the request, and the tray icon's tip names it, so that a user in a game
// learns of it without any window coming up.
TEST_F(CloneGridTest, ARequestRowHasTheRequestMenuAndTheTrayTipNamesIt) {
  EXPECT_EQ(MainDialogModel::trayTip(core().clones()), "Vantrell v1.9x");
  auto ask = [&](const char* text) {
    auto* row = new WinClone(core().cloneRegistry().context(), 0, false, Clone::kPeerRequest);
    row->displayName = text;
    EXPECT_TRUE(core().clones().insert(row));
    return row;
  };
  Clone* first = ask("PC 192.168.1.7:1320 asks to link");
  const WindowHandle g = game("World of Warcraft");
  EXPECT_EQ(CloneMenu::menuFor(*first), CloneMenu::kRequestMenu);
  EXPECT_TRUE(CloneMenu::isRequest(*first));
  EXPECT_FALSE(CloneMenu::isRequest(*cloneOf(g)));
  EXPECT_EQ(MainDialogModel::trayTip(core().clones()), "Vantrell v1.9x: PC 192.168.1.7:1320 asks to link");
  ask("PC 10.0.0.5:1321 asks to link");
  EXPECT_EQ(MainDialogModel::trayTip(core().clones()), "Vantrell v1.9x: 2 PCs ask to link");
  grid.sync();
  KaGridRow* row = grid.rows().rowOf(first->id());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->cellText(0), "PC 192.168.1.7:1320 asks to link");
  EXPECT_FALSE(row->cell(0)->isEditable());
  EXPECT_EQ(CloneMenu::answerOf(CloneMenu::kAllowOnce), PeerAnswer::kAllowOnce);
  EXPECT_EQ(CloneMenu::answerOf(CloneMenu::kAllowAlways), PeerAnswer::kAllowAlways);
  EXPECT_EQ(CloneMenu::answerOf(CloneMenu::kRefuse), PeerAnswer::kRefuse);
  EXPECT_FALSE(CloneMenu::answerOf(CloneMenu::kRemove).has_value());
}

}  // namespace
