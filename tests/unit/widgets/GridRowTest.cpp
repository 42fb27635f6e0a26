// Rows and cells: which cell a click or Tab selects, how a row paints its cells,
// gaps and highlight, and what a cell bound to a value shows.

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/KaString.h"
#include "tests/support/RecordingPainter.h"
#include "widgets/KaGridGadget.h"
#include "widgets/KaGridRow.h"
#include "widgets/KaGridStatic.h"
#include "widgets/KaHeaderObj.h"

namespace {

std::unique_ptr<KaGridStatic> cell(const char* text, bool editable, int width = 50) {
  auto c = std::make_unique<KaGridStatic>(text);
  if (editable) c->makeEditable();
  c->setWidth(width);
  return c;
}

TEST(GridRowTest, SelectEditableFindsTheCellOfAnOrdinal) {
  // Editable: the first, second and fourth cells.
  KaGridRow row;
  for (bool e : {true, true, false, true}) row.attachCell(cell("x", e));
  struct Case {
    int asked, cellSelected, ordinalAfter;
  };
  const Case cases[] = {{1, 0, 1}, {2, 1, 2}, {3, 3, 3}, {5, 3, 3}, {0, 0, 1}};
  for (const Case& c : cases) {
    for (int i = 0; i < row.cellCount(); ++i) row.cell(i)->deselect();
    int ordinal = c.asked;
    ASSERT_TRUE(row.selectEditable(ordinal)) << c.asked;
    EXPECT_EQ(ordinal, c.ordinalAfter) << c.asked;
    for (int i = 0; i < row.cellCount(); ++i) EXPECT_EQ(row.cell(i)->selected(), i == c.cellSelected) << c.asked;
  }
  int negative = -1;
  EXPECT_FALSE(row.selectEditable(negative));
  KaGridRow readOnly;
  readOnly.attachCell(cell("x", false));
  int one = 1;
  EXPECT_FALSE(readOnly.selectEditable(one));
}

TEST(GridRowTest, AClickSelectsTheCellUnderItAndAnEditableOneAsksForTheEditor) {
  KaGridRow row;
  row.attachCell(cell("a", false, 50));
  row.attachCell(cell("b", true, 60));
  row.cell(0)->setGap(4);
  std::vector<std::pair<int, int>> spans;
  row.onEditRequest = [&](KaGridRow&, const KaGridRow::EditRequest& r) { spans.emplace_back(r.left, r.right); };
  const KaRect item{0, 0, 300, 18};
  int ordinal = 0;
  EXPECT_EQ(row.clickAt(item, 80, 5, ordinal), 1);
  EXPECT_EQ(ordinal, 1);
  EXPECT_EQ(spans, (std::vector<std::pair<int, int>>{{54, 114}}));
  EXPECT_EQ(row.clickAt(item, 10, 5, ordinal), 1);  // a read-only cell: selected, no editor
  EXPECT_EQ(spans.size(), 1u);
  EXPECT_EQ(row.clickAt(item, 200, 5, ordinal), 0);  // right of every cell
  EXPECT_EQ(ordinal, -1);
}

TEST(GridRowTest, ARowPaintsItsCellsGapsAndTheRestInItsColour) {
  KaGridRow row;
  row.attachCell(cell("name", false, 40));
  row.attachCell(cell("status", false, 30));
  row.cell(0)->setGap(5);
  row.setBackground(0x00FF00);
  RecordingPainter p;
  row.paint(p, KaRect{0, 10, 100, 28}, true);
  const std::vector<std::string> expected = {
      "fill 0,10,40,28 #00ff00",  "text 2,10,38,28 #000000 'name' 0", "fill 40,10,45,28 #00ff00",
      "fill 45,10,75,28 #00ff00", "text 47,10,73,28 #000000 'status' 0", "fill 76,10,100,28 #00ff00",
  };
  EXPECT_EQ(p.lines, expected);
}

TEST(GridRowTest, AHighlightedCellFillsWithTheHighlightAndWritesInTheBackgroundColour) {
  KaGridRow row;
  row.attachCell(cell("x", false, 40));
  row.setBackground(0x123456);
  row.setHighlight(true);
  RecordingPainter p;
  row.paint(p, KaRect{0, 0, 40, 10}, true);
  ASSERT_GE(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0], "fill 0,0,40,10 #d77800");
  EXPECT_EQ(p.lines[1], "text 2,0,38,10 #123456 'x' 0");
}

TEST(GridRowTest, OnlyDirtyCellsPaintUnlessForced) {
  KaGridRow row;
  row.attachCell(cell("a", false, 40));
  row.attachCell(cell("b", false, 40));
  RecordingPainter first;
  row.paint(first, KaRect{0, 0, 80, 10}, false);
  RecordingPainter second;
  row.setCellText(1, "changed");
  row.paint(second, KaRect{0, 0, 80, 10}, false);
  EXPECT_EQ(second.lines, (std::vector<std::string>{"fill 40,0,80,10 #ffffff", "text 42,0,78,10 #000000 'changed' 0"}));
}

TEST(GridRowTest, EveryChangeOfACellTellsTheRow) {
  KaGridRow row;
  row.attachCell(cell("a", false));
  int told = 0;
  row.onChanged = [&](KaGridRow&) { ++told; };
  row.setCellText(0, "b");
  row.setBackground(0xFF);  // a walk over every cell asks once
  EXPECT_EQ(told, 2);
  EXPECT_EQ(row.setCellText(5, "x"), -3);
}

class Refusing : public KaObject {
 public:
  bool parse(const char*) override { return false; }
  bool render(size_t, char*) const override { return false; }
};
class Throwing : public KaObject {
 public:
  bool parse(const char*) override { throw std::runtime_error("no"); }
  bool render(size_t, char*) const override { throw std::runtime_error("no"); }
};

TEST(GridRowTest, AGadgetShowsItsValueAndFollowsIt) {
  KaString name("first");
  Refusing refusing;
  Throwing throwing;
  KaGridGadget live(&name, true), refused(&refusing, true), thrown(&throwing, true), none(nullptr, false);
  EXPECT_EQ(live.text(), "first");
  EXPECT_EQ(refused.text(), "###");
  EXPECT_EQ(thrown.text(), "*NA*");
  EXPECT_EQ(none.text(), "");
  EXPECT_EQ(live.setText("second"), 0);
  EXPECT_EQ(name.c_str(), std::string("second"));
  EXPECT_EQ(refused.setText("x"), -2);
  EXPECT_EQ(thrown.setText("x"), -2);
  EXPECT_EQ(none.setText("x"), -1);

  int told = 0;
  live.onChanged = [&](KaGridCell&) { ++told; };
  name = "third";
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(live.dirty());
  live.drop();
  name = "fourth";
  EXPECT_EQ(told, 1);
  EXPECT_EQ(live.text(), "");
}

}  // namespace
