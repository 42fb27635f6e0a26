// A grid's rows kept in step with a guarded map, sorted by a column's texts as a
// header click asks, and the repaint queue that turns many changes of a row into
// one repaint.

#include <gtest/gtest.h>

#include <string>

#include "foundation/KaMap.h"
#include "widgets/KaGridStatic.h"
#include "widgets/KaHeaderObj.h"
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

TEST_F(MapGridTest, HeaderClicksSortTheRowsUpThenDownAndTheSortStays) {
  KaHeaderObj columns;
  columns.add("other", 40);  // id 0: no cell of the rows
  columns.add("value", 40);  // id 1
  columns.move(1, 0);        // shown first
  // The rows' texts are column 1's here.
  KaMap<uint32_t, std::string> values;
  GridRows sortedRows;
  KaMapGrid<uint32_t, std::string> sorting(
      values, sortedRows,
      [](const uint32_t&, std::string&) {
        auto row = std::make_unique<KaGridRow>();
        row->attachCell(std::make_unique<KaGridStatic>("-"));
        row->attachCell(std::make_unique<KaGridStatic>(""));
        return row;
      },
      [](KaGridRow& row, std::string& value) { row.setCellText(1, value.c_str()); });
  sortedRows.sortOnClicks(columns);
  int reordered = 0;
  sortedRows.onReordered = [&] { ++reordered; };
  const auto shownValues = [&] {
    std::string out;
    for (int i = 0; i < sortedRows.count(); ++i) out += (i ? "," : "") + sortedRows.at(i)->cellText(1);
    return out;
  };
  values.insert(1, "pear");
  values.insert(2, "Apple");
  values.insert(3, "fig");
  values.insert(4, "apple");
  sorting.sync();
  EXPECT_EQ(shownValues(), "pear,Apple,fig,apple");  // map order until the user sorts

  columns.click(0);  // the header shown first: column 1
  EXPECT_EQ(shownValues(), "Apple,apple,fig,pear");  // equal texts keep their order
  EXPECT_EQ(reordered, 1);
  columns.click(0);
  EXPECT_EQ(shownValues(), "pear,fig,Apple,apple");
  EXPECT_TRUE(sortedRows.sortDescending());
  EXPECT_EQ(sortedRows.sortColumn(), 1);

  values.insert(5, "kiwi");
  values.with([](auto& items) { items[3] = "zucchini"; });
  sorting.sync();
  EXPECT_EQ(shownValues(), "zucchini,pear,kiwi,Apple,apple");
  reordered = 0;
  sorting.sync();
  EXPECT_EQ(reordered, 0);  // nothing moved, nothing told
  columns.click(1);  // another column sorts up again (all "-": the order stays)
  EXPECT_FALSE(sortedRows.sortDescending());
  EXPECT_EQ(sortedRows.sortColumn(), 0);
  EXPECT_EQ(shownValues(), "zucchini,pear,kiwi,Apple,apple");
  columns.click(7);  // no such header: nothing
  EXPECT_EQ(sortedRows.sortColumn(), 0);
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
