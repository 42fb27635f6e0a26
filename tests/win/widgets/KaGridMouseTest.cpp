// The grid driven by the mouse and keyboard as a user drives it: a name edited in
// place (Enter commits, Escape takes it back, leaving the box commits), the
// editor moved with Tab, Shift+Tab, Up and Down, columns
// reordered by dragging their headers, resized by dragging their edges within
// their limits, removed from the header's menu and shown again from it.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/win32/SyntheticUser.h"
#include "tests/support/win32/WindowTestKit.h"
#include "widgets/GridRows.h"
#include "widgets/KaGridStatic.h"
#include "widgets/KaHeaderObj.h"
#include "widgets/win32/KaGrid.h"

namespace {

using window_test::listItemText;
using window_test::pumpUntil;
using Edit = std::tuple<uint32_t, int, std::string>;

// The visible popup menu whose menu is menu (null: any), or null.
HWND shownMenu(HMENU menu = nullptr) {
  struct Search {
    HMENU menu;
    HWND found;
  } search{menu, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        char name[16] = {};
        GetClassNameA(w, name, sizeof name);
        if (std::string(name) != "#32768" || !IsWindowVisible(w)) return TRUE;
        if (s->menu && reinterpret_cast<HMENU>(SendMessageA(w, MN_GETHMENU, 0, 0)) != s->menu) return TRUE;
        s->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class KaGridMouseTest : public ::testing::Test {
 protected:
  KaGridMouseTest() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    columns.add("name", 120, true, 40, 200);
    columns.add("status", 150);
    columns.add("fixed", 80, false);
    parent = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "grid mouse test", WS_POPUP | WS_BORDER | WS_VISIBLE, 100,
                             100, 520, 240, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    RECT r{10, 10, 510, 230};
    created = grid.create(parent, 100, r, rows, columns);
    grid.onEdited = [this](uint32_t key, int column, const std::string& text) { edits.emplace_back(key, column, text); };
    for (uint32_t key : {1u, 2u}) {
      auto row = std::make_unique<KaGridRow>();
      auto name = std::make_unique<KaGridStatic>(key == 1 ? "one" : "two");
      name->makeEditable();
      row->attachCell(std::move(name));
      row->attachCell(std::make_unique<KaGridStatic>(key == 1 ? "idle" : "busy"));
      auto fixed = std::make_unique<KaGridStatic>("x");
      fixed->makeEditable();
      row->attachCell(std::move(fixed));
      row->setKey(key);
      rows.add(std::move(row));
    }
    SetForegroundWindow(parent);
    UpdateWindow(parent);
    list = grid.list();
    header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  }
  ~KaGridMouseTest() override { DestroyWindow(parent); }

  // A point inside row index's cell of column (screen coordinates).
  POINT cellPoint(int index, int column) const {
    RECT r{};
    r.top = column;
    r.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETSUBITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return SyntheticUser::onScreen(list, POINT{r.left + 12, (r.top + r.bottom) / 2});
  }
  // The header item at a display position, in screen coordinates (any thread).
  RECT headerItem(int index) const {
    RECT r{};
    SendMessageA(header, HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  bool editorOpen() const {
    HWND editor = FindWindowExA(list, nullptr, "Edit", nullptr);
    return editor && IsWindowVisible(editor);
  }
  // The editor is open over row index's cell of column.
  bool editorOver(int index, int column) const {
    HWND editor = FindWindowExA(list, nullptr, "Edit", nullptr);
    if (!editor || !IsWindowVisible(editor)) return false;
    RECT box, cell{};
    GetWindowRect(editor, &box);
    cell.top = column;
    cell.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETSUBITEMRECT, index, reinterpret_cast<LPARAM>(&cell));
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&cell), 2);
    const POINT inside{box.left + 4, (box.top + box.bottom) / 2};
    return PtInRect(&cell, inside) != FALSE;
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (int i = 0; i < columns.count(); ++i) out.push_back(columns.column(i)->title);
    return out;
  }
  std::vector<std::string> headerTitles() const {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = {};
      HDITEMA item = {};
      item.mask = HDI_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(header, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
      out.push_back(text);
    }
    return out;
  }
  // Opens the header's menu over the header item at index and clicks the item at
  // position of the menu (through the submenu at position sub when sub >= 0).
  void headerMenuChoice(SyntheticUser& u, int index, int position, int sub = -1) {
    u.rightClick(SyntheticUser::middle(headerItem(index)));
    HWND menuWindow = nullptr;
    if (!u.waitFor([&] { return (menuWindow = shownMenu()) != nullptr; }, "the header's menu")) return;
    auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    RECT item{};
    if (!GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &item)) return u.fail("no menu item rectangle");
    if (sub < 0) return u.click(SyntheticUser::middle(item));
    u.moveTo(SyntheticUser::middle(item));
    u.click(SyntheticUser::middle(item));
    HMENU submenu = GetSubMenu(menu, position);
    if (!u.waitFor([&] { return shownMenu(submenu) != nullptr; }, "the submenu")) return;
    if (!GetMenuItemRect(nullptr, submenu, static_cast<UINT>(sub), &item)) return u.fail("no submenu rectangle");
    u.click(SyntheticUser::middle(item));
  }

  GridRows rows;
  KaHeaderObj columns;
  HWND parent = nullptr;
  KaGrid grid;
  bool created = false;
  HWND list = nullptr;
  HWND header = nullptr;
  std::vector<Edit> edits;
  SyntheticUser user;
};

TEST_F(KaGridMouseTest, ANameIsEditedInPlace) {
  ASSERT_TRUE(created);
  // Enter commits: the cell, the list's item and the grid's listener all have it.
  ASSERT_TRUE(user.act([&](SyntheticUser& u) {
    u.click(cellPoint(1, 0));
    if (!u.waitFor([&] { return editorOpen(); }, "the editor over the name")) return;
    u.type("Renamed 2");
    u.key(VK_RETURN);
    u.waitFor([&] { return !editorOpen(); }, "the editor to close on Enter");
  })) << user.what();
  ASSERT_TRUE(pumpUntil([&] { return listItemText(list, 1, 0) == "Renamed 2"; })) << listItemText(list, 1, 0);
  EXPECT_EQ(edits, (std::vector<Edit>{{2u, 0, "Renamed 2"}}));
  EXPECT_EQ(rows.rowOf(2)->cellText(0), "Renamed 2");

  // Escape takes the typing back.
  ASSERT_TRUE(user.act([&](SyntheticUser& u) {
    u.click(cellPoint(0, 0));
    if (!u.waitFor([&] { return editorOpen(); }, "the editor")) return;
    u.type("gone");
    u.key(VK_ESCAPE);
    u.waitFor([&] { return !editorOpen(); }, "the editor to close on Escape");
  })) << user.what();
  EXPECT_EQ(rows.rowOf(1)->cellText(0), "one");
  EXPECT_EQ(edits.size(), 1u);

  // Leaving the box for another row commits what was typed.
  ASSERT_TRUE(user.act([&](SyntheticUser& u) {
    u.click(cellPoint(0, 0));
    if (!u.waitFor([&] { return editorOpen(); }, "the editor")) return;
    u.type("first");
    u.click(cellPoint(1, 1));
    u.waitFor([&] { return !editorOpen(); }, "the editor to close when left");
  })) << user.what();
  ASSERT_TRUE(pumpUntil([&] { return edits.size() == 2; }));
  EXPECT_EQ(edits.back(), (Edit{1u, 0, "first"}));
  EXPECT_EQ(listItemText(list, 0, 0), "first");
  // A cell that is not editable opened nothing.
  EXPECT_FALSE(editorOpen());
}

TEST_F(KaGridMouseTest, TheEditorsKeysMoveItBetweenCellsAndRows) {
  ASSERT_TRUE(created);
  ASSERT_TRUE(user.act([&](SyntheticUser& u) {
    const auto expect = [&](int index, int column, const char* what) {
      return u.waitFor([&] { return editorOver(index, column); }, what);
    };
    u.click(cellPoint(0, 0));
    if (!expect(0, 0, "the editor over the first name")) return;
    u.type("abc");
    u.key(VK_TAB);  // commits, and on to the row's next editable cell
    if (!expect(0, 2, "Tab to the second editable cell")) return;
    u.key(VK_TAB);  // the last editable cell: it stays
    u.chord(VK_SHIFT, VK_TAB);
    if (!expect(0, 0, "Shift+Tab back to the first")) return;
    u.chord(VK_SHIFT, VK_TAB);  // the first editable cell: a beep, it stays
    u.key(VK_DOWN);
    if (!expect(1, 0, "Down to the name of the next row")) return;
    u.key(VK_DOWN);  // the last row: it stays
    u.key(VK_UP);
    if (!expect(0, 0, "Up to the name of the first row")) return;
    u.key(VK_UP);  // the first row: it stays
    u.key(VK_TAB);
    if (!expect(0, 2, "Tab once more")) return;
    u.key(VK_DOWN);
    if (!expect(1, 2, "Down keeps the editable cell")) return;
    u.key(VK_ESCAPE);
    u.waitFor([&] { return !editorOpen(); }, "the editor to close");
  })) << user.what();
  // Only the cell whose text changed was edited.
  EXPECT_EQ(edits, (std::vector<Edit>{{1u, 0, "abc"}}));
  EXPECT_EQ(listItemText(list, 0, 0), "abc");
  EXPECT_EQ(grid.selectedKey(), 2u);
}

TEST_F(KaGridMouseTest, AColumnIsReorderedByDraggingItsHeader) {
  ASSERT_TRUE(created);
  ASSERT_TRUE(user.act([&](SyntheticUser& u) {
    const RECT name = headerItem(0), status = headerItem(1);
    u.drag(SyntheticUser::middle(name), POINT{status.right - 10, (status.top + status.bottom) / 2});
  })) << user.what();
  ASSERT_TRUE(pumpUntil([&] { return headerTitles() == std::vector<std::string>{"status", "name", "fixed"}; }))
      << testing::PrintToString(headerTitles());
  EXPECT_EQ(titles(), (std::vector<std::string>{"status", "name", "fixed"}));
  // The cells moved with their column.
  EXPECT_EQ(listItemText(list, 0, 0), "idle");
  EXPECT_EQ(listItemText(list, 0, 1), "one");
  EXPECT_EQ(rows.rowOf(1)->cellText(1), "one");
}

TEST_F(KaGridMouseTest, ColumnsAreResizedByDraggingTheirEdgesWithinTheirLimits) {
  ASSERT_TRUE(created);
  const auto edge = [&](int index) {
    const RECT r = headerItem(index);
    return POINT{r.right - 1, (r.top + r.bottom) / 2};
  };
  const auto by = [](POINT p, int dx) { return POINT{p.x + dx, p.y}; };
  // A plain column follows the pointer.
  ASSERT_TRUE(user.act([&](SyntheticUser& u) { u.drag(edge(1), by(edge(1), 40)); })) << user.what();
  ASSERT_TRUE(pumpUntil([&] { return columns.column(1)->width == 190; })) << columns.column(1)->width;
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 190);
  EXPECT_EQ(rows.rowOf(1)->cell(1)->width(), 190);

  // "name" stops at its largest width (200), however far the pointer goes.
  ASSERT_TRUE(user.act([&](SyntheticUser& u) { u.drag(edge(0), by(edge(0), 150)); })) << user.what();
  ASSERT_TRUE(pumpUntil([&] { return columns.column(0)->width > 120; })) << columns.column(0)->width;
  EXPECT_LE(columns.column(0)->width, 200);
  EXPECT_LE(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 200);

  // "fixed" does not resize at all: once a later drag has shown, the earlier one
  // has been handled too.
  ASSERT_TRUE(user.act([&](SyntheticUser& u) {
    u.drag(edge(2), by(edge(2), 60));
    u.drag(edge(1), by(edge(1), -30));
  })) << user.what();
  ASSERT_TRUE(pumpUntil([&] { return columns.column(1)->width == 160; })) << columns.column(1)->width;
  EXPECT_EQ(columns.column(2)->width, 80);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 2, 0), 80);
}

TEST_F(KaGridMouseTest, AColumnIsRemovedAndShownAgainFromTheHeadersMenu) {
  ASSERT_TRUE(created);
  // "Remove" over "status".
  ASSERT_TRUE(user.act([&](SyntheticUser& u) { headerMenuChoice(u, 1, 0); })) << user.what();
  ASSERT_TRUE(pumpUntil([&] { return headerTitles() == std::vector<std::string>{"name", "fixed"}; }))
      << testing::PrintToString(headerTitles());
  ASSERT_EQ(columns.hidden().size(), 1u);
  EXPECT_EQ(columns.hidden()[0].title, "status");
  EXPECT_EQ(rows.rowOf(1)->cellCount(), 2);
  EXPECT_EQ(listItemText(list, 0, 1), "x");

  // "Show" > "status" over "fixed": it comes back in front of the column clicked.
  ASSERT_TRUE(user.act([&](SyntheticUser& u) { headerMenuChoice(u, 1, 1, 0); })) << user.what();
  ASSERT_TRUE(pumpUntil([&] { return headerTitles() == std::vector<std::string>{"name", "status", "fixed"}; }))
      << testing::PrintToString(headerTitles());
  EXPECT_TRUE(columns.hidden().empty());
  EXPECT_EQ(columns.column(1)->width, 150);  // the width it had
}

}  // namespace
