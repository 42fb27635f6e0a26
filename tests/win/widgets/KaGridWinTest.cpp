// The grid on the real list view: it shows a guarded map's rows, follows changes
// of the map and of the values, and follows the column model.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "foundation/KaMap.h"
#include "tests/support/win32/WindowTestKit.h"
#include "widgets/GridRows.h"
#include "widgets/KaGridStatic.h"
#include "widgets/KaHeaderObj.h"
#include "widgets/KaMapGrid.h"
#include "widgets/win32/KaGrid.h"

namespace {

using window_test::listItemText;
using window_test::pumpMessages;

class KaGridWinTest : public ::testing::Test {
 protected:
  KaGridWinTest()
      : adaptor(
            map, rows,
            [](const uint32_t&, std::string& value) {
              auto row = std::make_unique<KaGridRow>();
              row->attachCell(std::make_unique<KaGridStatic>(value.c_str()));
              row->attachCell(std::make_unique<KaGridStatic>("second"));
              return row;
            },
            [](KaGridRow& row, std::string& value) {
              if (row.cellText(0) != value) row.setCellText(0, value.c_str());
            }) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    columns.add("name", 120);
    columns.add("status", 200);
    parent = CreateWindowExA(0, "STATIC", "grid test", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    RECT r{0, 0, 380, 160};
    created = grid.create(parent, 100, r, rows, columns);
  }
  ~KaGridWinTest() override { DestroyWindow(parent); }

  KaMap<uint32_t, std::string> map;
  KaHeaderObj columns;  // before the rows, which follow it
  GridRows rows;
  KaMapGrid<uint32_t, std::string> adaptor;
  HWND parent = nullptr;
  KaGrid grid;
  bool created = false;
};

TEST_F(KaGridWinTest, ShowsTheMapsRowsAndFollowsIt) {
  ASSERT_TRUE(created);
  map.insert(2, "two");
  map.insert(1, "one");
  adaptor.sync();
  pumpMessages();
  HWND list = grid.list();
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(listItemText(list, 0, 0), "one");
  EXPECT_EQ(listItemText(list, 1, 0), "two");
  EXPECT_EQ(listItemText(list, 1, 1), "second");

  map.with([](auto& items) { items[2] = "deux"; });
  adaptor.sync();
  grid.flushRepaints();
  EXPECT_EQ(listItemText(list, 1, 0), "deux");

  map.erase(1);
  adaptor.sync();
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(listItemText(list, 0, 0), "deux");
}

// The flush timer runs only while a change waits: a change made with the grid idle
// arms it, and the row shows the change without anybody flushing by hand; a second
// change after that flush arms it again.
TEST_F(KaGridWinTest, AChangedRowIsShownByTheFlushTimerAloneEachTime) {
  ASSERT_TRUE(created);
  map.insert(1, "one");
  adaptor.sync();
  pumpMessages();
  HWND list = grid.list();
  ASSERT_EQ(listItemText(list, 0, 0), "one");
  for (const char* value : {"uno", "eins"}) {
    map.with([&](auto& items) { items[1] = value; });
    adaptor.sync();
    EXPECT_TRUE(window_test::pumpUntil([&] { return listItemText(list, 0, 0) == value; })) << value;
  }
}

TEST_F(KaGridWinTest, ColumnsFollowTheModel) {
  ASSERT_TRUE(created);
  map.insert(1, "one");
  adaptor.sync();
  columns.setWidth(0, 90);
  columns.move(1, 0);
  pumpMessages();
  HWND list = grid.list();
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 200);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 90);
  EXPECT_EQ(listItemText(list, 0, 0), "second");  // the row moved its cells with the column
  EXPECT_EQ(rows.at(0)->cell(1)->width(), 90);
  columns.remove(0, true);
  pumpMessages();
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(rows.at(0)->cellCount(), 1);
}

}  // namespace
