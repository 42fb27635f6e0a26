// The column model and the rows that follow it: adding, removing into the hidden
// list and showing again, moving, widths within limits, and saving the user's
// columns; and the cells of a row known by their column's identity wherever the
// user moved or hid it.

#include <gtest/gtest.h>

#include "widgets/KaGridRow.h"
#include "widgets/KaGridStatic.h"
#include "widgets/KaHeaderObj.h"

namespace {

std::string order(const KaHeaderObj& m) {
  std::string out;
  for (int i = 0; i < m.count(); ++i) out += (i ? "," : "") + m.column(i)->title;
  return out;
}

// What the row shows, from the left.
std::string cellTexts(const KaGridRow& row) {
  std::string out;
  for (int i = 0; i < row.cellCount(); ++i) out += (i ? "," : "") + row.cell(i)->text();
  return out;
}

class ColumnModelTest : public ::testing::Test {
 protected:
  ColumnModelTest() {
    for (const char* t : {"a", "b", "c", "d"}) model.add(t, 40);
    for (const char* t : {"a", "b", "c", "d"}) row.attachCell(std::make_unique<KaGridStatic>(t));
    row.cell(1)->setGap(3);
    row.setColumnModel(&model);
  }
  KaHeaderObj model;
  KaGridRow row;
};

TEST_F(ColumnModelTest, MovesLandBeforeTheTargetColumnAndTheRowFollows) {
  struct Case {
    int from, to;
    const char* expected;
  };
  const Case cases[] = {
      {0, 2, "b,a,c,d"}, {2, 0, "c,a,b,d"}, {1, 4, "a,c,d,b"}, {3, 9, "a,b,c,d"}, {1, 1, "a,b,c,d"},
  };
  for (const Case& c : cases) {
    KaHeaderObj m;
    KaGridRow r;
    for (const char* t : {"a", "b", "c", "d"}) m.add(t, 40), r.attachCell(std::make_unique<KaGridStatic>(t));
    r.setColumnModel(&m);
    const bool ok = m.move(c.from, c.to);
    EXPECT_EQ(ok, c.to <= 4) << c.from << "->" << c.to;
    EXPECT_EQ(order(m), c.expected) << c.from << "->" << c.to;
    EXPECT_EQ(cellTexts(r), c.expected) << c.from << "->" << c.to;
  }
}

TEST_F(ColumnModelTest, ResizingAColumnResizesItsCellLessTheGap) {
  EXPECT_TRUE(model.setWidth(1, 100));
  EXPECT_EQ(row.cell(1)->width(), 97);
  EXPECT_EQ(row.cell(0)->width(), 40);
  EXPECT_FALSE(model.setWidth(1, 100));  // unchanged
}

TEST_F(ColumnModelTest, WidthsStayWithinTheColumnsLimits) {
  KaHeaderObj m;
  m.add("narrow", 80, true, 50, 120);
  m.setWidth(0, 20);
  EXPECT_EQ(m.column(0)->width, 50);
  m.setWidth(0, 500);
  EXPECT_EQ(m.column(0)->width, 120);
}

TEST_F(ColumnModelTest, AHiddenColumnComesBackWithItsWidthWhereItIsShown) {
  model.setWidth(2, 77);
  ASSERT_TRUE(model.remove(2, true));
  EXPECT_EQ(order(model), "a,b,d");
  EXPECT_EQ(cellTexts(row), "a,b,d");
  ASSERT_EQ(model.hidden().size(), 1u);
  EXPECT_EQ(model.showAt("C", 0), 0);  // titles match without regard to case
  EXPECT_EQ(order(model), "c,a,b,d");
  EXPECT_EQ(model.column(0)->width, 77);
  EXPECT_TRUE(model.hidden().empty());
  // The row shows the column's own cell again, sized to it.
  EXPECT_EQ(cellTexts(row), "c,a,b,d");
  EXPECT_EQ(row.cell(0)->width(), 77);
}

TEST_F(ColumnModelTest, ColumnsKeepTheirIdentityWhereverTheyGo) {
  for (int id = 0; id < 4; ++id) EXPECT_EQ(model.idAt(id), id);
  model.move(0, 4);  // a to the end
  model.remove(1, true);  // c hidden
  EXPECT_EQ(order(model), "b,d,a");
  EXPECT_EQ(model.indexOf(0), 2);
  EXPECT_EQ(model.indexOf(2), -1);
  EXPECT_EQ(model.idAt(1), 3);
  EXPECT_EQ(model.idAt(7), -1);
  // A column taken back from the hidden list is the same column.
  EXPECT_EQ(model.add("c", 30), 3);
  EXPECT_EQ(model.idAt(3), 2);
  EXPECT_EQ(model.add("e", 30), 4);
  EXPECT_EQ(model.idAt(4), 4);
  model.clear(true);
  EXPECT_EQ(model.add("again", 30), 0);
  EXPECT_EQ(model.idAt(0), 0);
}

TEST_F(ColumnModelTest, ACellIsWrittenAndReadByItsColumnWhereverTheColumnIsShown) {
  model.move(0, 4);  // "a" to the right end: b,c,d,a
  ASSERT_EQ(row.setCellText(0, "A!"), 0);
  EXPECT_EQ(row.cellText(0), "A!");
  EXPECT_EQ(cellTexts(row), "b,c,d,A!");
  EXPECT_EQ(row.columnAt(3), 0);
  // A hidden column's cell still takes its texts, and shows them when it comes back.
  model.remove(model.indexOf(1), true);
  EXPECT_EQ(cellTexts(row), "c,d,A!");
  EXPECT_EQ(row.setCellText(1, "B!"), 0);
  EXPECT_EQ(row.cellText(1), "B!");
  model.showAt("b", 0);
  EXPECT_EQ(cellTexts(row), "B!,c,d,A!");
  EXPECT_EQ(row.cell(1)->width(), 40);
  EXPECT_EQ(row.setCellText(9, "x"), -3);
}

TEST_F(ColumnModelTest, ARowMadeAfterTheUserMovedAndHidColumnsShowsItsCellsUnderThem) {
  model.move(3, 0);         // d,a,b,c
  model.remove(2, true);    // b hidden: d,a,c
  model.setWidth(0, 70);
  KaGridRow late;
  for (const char* t : {"a", "b", "c", "d"}) late.attachCell(std::make_unique<KaGridStatic>(t));
  late.setColumnModel(&model);
  EXPECT_EQ(cellTexts(late), "d,a,c");
  EXPECT_EQ(late.cell(0)->width(), 70);
  EXPECT_EQ(late.cellText(1), "b");
  // Cells attached once the row follows the model go under their columns too.
  KaGridRow growing;
  growing.setColumnModel(&model);
  EXPECT_EQ(cellTexts(growing), ",,");  // blank until the cells come
  for (const char* t : {"a", "b", "c", "d"}) growing.attachCell(std::make_unique<KaGridStatic>(t));
  EXPECT_EQ(cellTexts(growing), "d,a,c");
  EXPECT_EQ(growing.cell(0)->width(), 70);
}

TEST_F(ColumnModelTest, OperationsOutOfRangeChangeNothing) {
  EXPECT_FALSE(model.remove(7, true));
  EXPECT_FALSE(model.move(-1, 0));
  EXPECT_FALSE(model.move(4, 0));
  EXPECT_EQ(model.show("nothing"), -1);
  EXPECT_EQ(order(model), "a,b,c,d");
}

TEST_F(ColumnModelTest, SavedColumnsComeBackInOrderWithWidthsAndHiddenState) {
  model.move(3, 0);
  model.setWidth(1, 90);
  model.remove(2, true);
  const std::string saved = model.save();
  EXPECT_EQ(saved, "d:40,a:90,c:40|b:40");

  KaHeaderObj fresh;
  for (const char* t : {"a", "b", "c", "d", "e"}) fresh.add(t, 40);
  ASSERT_TRUE(fresh.load(saved));
  EXPECT_EQ(order(fresh), "d,a,c,e");  // a column the text does not name stays, after the named ones
  EXPECT_EQ(fresh.column(1)->width, 90);
  ASSERT_EQ(fresh.hidden().size(), 1u);
  EXPECT_EQ(fresh.hidden()[0].title, "b");
}

TEST_F(ColumnModelTest, UnreadableSavedTextsAreRefusedAndChangeNothing) {
  for (const char* bad : {"", "a:40", "a|", "a:x|", "a:99999|", "a:-3|"}) {
    EXPECT_FALSE(model.load(bad)) << bad;
    EXPECT_EQ(order(model), "a,b,c,d") << bad;
  }
}

}  // namespace
