// A grid's rows kept in step with a guarded map, and the repaint queue that turns
// many changes of a row into one repaint.

#include <gtest/gtest.h>

#include <string>

#include "foundation/KaMap.h"
#include "widgets/KaGridStatic.h"
#include "widgets/KaMapGrid.h"
#include "widgets/RepaintQueue.h"

namespace {

class MapGridTest : public ::testing::Test {
 protected:
  MapGridTest()
      : grid(
            map, rows,
            [](const uint32_t&, std::string& value) {
              auto row = std::make_unique<KaGridRow>();
              row->attachCell(std::make_unique<KaGridStatic>(value.c_str()));
              return row;
            },
            [](KaGridRow& row, std::string& value) {
              if (row.cellText(0) != value) row.setCellText(0, value.c_str());
            }) {
    grid.onStale = [this] { ++stale; };
  }

  std::string shown() {
    std::string out;
    for (int i = 0; i < rows.count(); ++i) out += (i ? "," : "") + std::to_string(rows.at(i)->key()) + "=" + rows.at(i)->cellText(0);
    return out;
  }

  KaMap<uint32_t, std::string> map;
  GridRows rows;
  KaMapGrid<uint32_t, std::string> grid;
  int stale = 0;
};

TEST_F(MapGridTest, RowsFollowTheMapInItsOrder) {
  map.insert(7, "seven");
  map.insert(3, "three");
  EXPECT_EQ(stale, 2);
  EXPECT_EQ(rows.count(), 0);  // rows change only on the view's thread, in sync()
  grid.sync();
  EXPECT_EQ(shown(), "3=three,7=seven");
  map.insert(5, "five");
  map.erase(3);
  grid.sync();
  EXPECT_EQ(shown(), "5=five,7=seven");
}

TEST_F(MapGridTest, AChangedValueReachesItsRowAndTheRowAsksForARepaint) {
  map.insert(1, "one");
  grid.sync();
  int changed = 0;
  rows.at(0)->onChanged = [&](KaGridRow&) { ++changed; };
  map.with([](auto& items) { items[1] = "uno"; });
  grid.sync();
  EXPECT_EQ(shown(), "1=uno");
  EXPECT_EQ(changed, 1);
  grid.sync();
  EXPECT_EQ(changed, 1);  // nothing new: no repaint
}

TEST_F(MapGridTest, TheSameRowTwiceIsRefused) {
  auto a = std::make_unique<KaGridRow>();
  a->setKey(4);
  auto b = std::make_unique<KaGridRow>();
  b->setKey(4);
  EXPECT_EQ(rows.add(std::move(a)), 0);
  EXPECT_EQ(rows.add(std::move(b)), -2);
  EXPECT_EQ(rows.count(), 1);
  EXPECT_EQ(rows.add(nullptr), -1);
}

TEST(RepaintQueueTest, TenChangesOfARowBeforeAFlushRepaintItOnce) {
  RepaintQueue queue;
  for (int i = 0; i < 10; ++i) queue.add(42);
  queue.add(7);
  EXPECT_EQ(queue.take(), (std::set<uint32_t>{7, 42}));
  EXPECT_TRUE(queue.empty());
  EXPECT_TRUE(queue.take().empty());
}

}  // namespace
