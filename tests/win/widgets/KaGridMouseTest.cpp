// The grid driven by the mouse and keyboard as a user drives it: a name edited in
// place (Enter commits, Escape takes it back, leaving the box commits), also after
// its column moved, the editor moved with Tab, Shift+Tab, Up and Down, columns
// reordered by dragging their headers, resized by dragging their edges within
// their limits (without the list view's columns made anew on the way), removed from
// the header's menu and shown again from it; a header clicked to sort; the grid's
// notifications of clicks and keys; and the right button, which selects the row
// under it only when another row is selected.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/MsgArgs.h"
#include "foundation/MsgCB.h"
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

// What a grid told on its lists: "name key index" for each notification ("name"
// alone for a poke; a model's pointer is left out). The lists fire on the windows' thread, the script reads them
// on the user's.
class Told {
 public:
  void follow(MsgCB& list, const char* name) {
    names_.push_back(name);
    if (Callback* cb = list.add_node(this, &Told::fired)) cb->set_context(reinterpret_cast<void*>(names_.size() - 1));
  }
  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> lock(gate_);
    return lines_;
  }
  bool has(const std::string& line) {
    for (const std::string& l : lines()) {
      if (l == line) return true;
    }
    return false;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(gate_);
    lines_.clear();
  }

 private:
  static int fired(void* context, void* self, MsgArgs* args) {
    auto* told = static_cast<Told*>(self);
    std::string line = told->names_[reinterpret_cast<size_t>(context)];
    int numbers = 0;
    for (uint16_t i = 0; args && args->at(i) && numbers < 2; ++i) {
      if (args->at(i)->kind == MsgArg::Pointer) continue;
      line += " " + std::to_string(args->at(i)->as_int());
      ++numbers;
    }
    std::lock_guard<std::mutex> lock(told->gate_);
    told->lines_.push_back(line);
    return 0;
  }

  std::mutex gate_;
  std::vector<std::string> names_;
  std::vector<std::string> lines_;
};

class KaGridMouseTest : public ::testing::Test {
 protected:
  KaGridMouseTest() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    columns.add("name", 120, true, 40, 200);
    columns.add("status", 150);
    columns.add("fixed", 80, false);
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
    SetWindowSubclass(parent, &KaGridMouseTest::parentProc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  ~KaGridMouseTest() override {
    RemoveWindowSubclass(parent, &KaGridMouseTest::parentProc, 1);
    DestroyWindow(grid.handle());
  }

  // One window under every test's grid: under Wine without a window manager, hiding
  // a window that was active waits two seconds for a window manager's answer.
  static void SetUpTestSuite() {
    shared = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "grid mouse test", WS_POPUP | WS_BORDER | WS_VISIBLE, 100,
                             100, 520, 240, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  static void TearDownTestSuite() {
    DestroyWindow(shared);
    shared = nullptr;
  }

  // The page under the grid: it hears the context menu asked for.
  static LRESULT CALLBACK parentProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                     DWORD_PTR self) {
    if (message == WM_CONTEXTMENU) ++reinterpret_cast<KaGridMouseTest*>(self)->contextMenus;
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }
  int selected() const { return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED)); }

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

  KaHeaderObj columns;  // before the rows, which follow it
  GridRows rows;
  static inline HWND shared = nullptr;
  HWND parent = shared;
  Told told;
  KaGrid grid;
  bool created = false;
  HWND list = nullptr;
  HWND header = nullptr;
  std::vector<Edit> edits;
  std::atomic<int> contextMenus{0};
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

TEST_F(KaGridMouseTest, ANameIsEditedInPlaceAfterItsColumnMoved) {
  ASSERT_TRUE(created);
  columns.move(0, 2);  // status, name, fixed
  ASSERT_TRUE(pumpUntil([&] { return headerTitles() == std::vector<std::string>{"status", "name", "fixed"}; }));
  ASSERT_TRUE(user.act([&](SyntheticUser& u) {
    u.click(cellPoint(1, 1));
    if (!u.waitFor([&] { return editorOver(1, 1); }, "the editor over the moved name")) return;
    u.type("moved");
    u.key(VK_RETURN);
    u.waitFor([&] { return !editorOpen(); }, "the editor to close on Enter");
  })) << user.what();
  // The page hears of its name column (0), wherever it is shown.
  EXPECT_EQ(edits, (std::vector<Edit>{{2u, 0, "moved"}}));
  EXPECT_EQ(rows.rowOf(2)->cellText(0), "moved");
  ASSERT_TRUE(pumpUntil([&] { return listItemText(list, 1, 1) == "moved"; })) << listItemText(list, 1, 1);
  EXPECT_EQ(listItemText(list, 1, 0), "busy");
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
  EXPECT_EQ(rows.rowOf(1)->cell(1)->text(), "one");
  EXPECT_EQ(rows.rowOf(1)->cellText(0), "one");  // still the name column's cell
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

// A divider dragged changes the column's width on the header, which shows it
// already: the list view's columns are not made anew on the way.
TEST_F(KaGridMouseTest, ADividerDraggedLeavesTheListViewsColumnsInPlace) {
  ASSERT_TRUE(created);
  struct Count {
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
      if (message == LVM_DELETECOLUMN || message == LVM_INSERTCOLUMNA || message == LVM_INSERTCOLUMNW) {
        ++*reinterpret_cast<std::atomic<int>*>(data);
      }
      return DefSubclassProc(hwnd, message, wparam, lparam);
    }
  };
  std::atomic<int> remade{0};
  SetWindowSubclass(list, &Count::proc, 7, reinterpret_cast<DWORD_PTR>(&remade));
  const RECT status = headerItem(1);
  const POINT edge{status.right - 1, (status.top + status.bottom) / 2};
  ASSERT_TRUE(user.act([&](SyntheticUser& u) { u.drag(edge, POINT{edge.x + 60, edge.y}); })) << user.what();
  ASSERT_TRUE(pumpUntil([&] { return columns.column(1)->width == 210; })) << columns.column(1)->width;
  window_test::pumpMessages();
  RemoveWindowSubclass(list, &Count::proc, 7);
  EXPECT_EQ(remade.load(), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 210);
  EXPECT_EQ(rows.rowOf(1)->cell(1)->width(), 210);
  // A width the page sets is brought to the header, still in place.
  SetWindowSubclass(list, &Count::proc, 7, reinterpret_cast<DWORD_PTR>(&remade));
  columns.setWidth(0, 90);
  ASSERT_TRUE(pumpUntil([&] { return SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0) == 90; }));
  RemoveWindowSubclass(list, &Count::proc, 7);
  EXPECT_EQ(remade.load(), 0);
}

// A header click is the column model's click; rows that sort on it sort by that
// column's texts, a second click the other way, and the header shows which way.
TEST_F(KaGridMouseTest, AClickOnAHeaderSortsTheRowsByItsColumn) {
  ASSERT_TRUE(created);
  rows.sortOnClicks(columns);
  columns.move(1, 0);  // status, name, fixed: the user's own order
  ASSERT_TRUE(pumpUntil([&] { return headerTitles() == std::vector<std::string>{"status", "name", "fixed"}; }));
  grid.select(0);  // "one" (idle) stays the selected row through the sorts
  Told clicks;
  clicks.follow(columns.clicked(), "clicked");
  const auto sortMark = [&](int index) {
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    SendMessageA(header, HDM_GETITEMA, index, reinterpret_cast<LPARAM>(&item));
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
  };
  ASSERT_TRUE(user.act([&](SyntheticUser& u) {
    u.click(SyntheticUser::middle(headerItem(1)));  // "name": one, two
    if (!u.waitFor([&] { return clicks.has("clicked 1"); }, "the model's click")) return;
    u.click(SyntheticUser::middle(headerItem(1)));  // again: two, one
    u.waitFor([&] { return listItemText(list, 0, 1) == "two"; }, "the rows sorted down by name");
    u.click(SyntheticUser::middle(headerItem(0)));  // "status": busy, idle
  })) << user.what();
  ASSERT_TRUE(pumpUntil([&] { return sortMark(0) == HDF_SORTUP; })) << sortMark(0);
  EXPECT_EQ(rows.sortColumn(), 1);  // the status column, by its identity
  EXPECT_FALSE(rows.sortDescending());
  EXPECT_EQ(sortMark(1), 0);
  EXPECT_EQ(listItemText(list, 0, 0), "busy");
  EXPECT_EQ(listItemText(list, 1, 0), "idle");
  EXPECT_EQ(listItemText(list, 1, 1), "one");
  EXPECT_EQ(grid.selectedKey(), 1u);
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(clicks.lines(), (std::vector<std::string>{"clicked 1", "clicked 1", "clicked 0"}));
}

TEST_F(KaGridMouseTest, ClicksDoubleClicksAndKeysAreTold) {
  ASSERT_TRUE(created);
  told.follow(grid.preClick(), "pre-click");
  told.follow(grid.leftUp(), "left-up");
  told.follow(grid.leftDoubleClick(), "double-click");
  told.follow(grid.selectionChanged(), "selected");
  told.follow(grid.keyList(VK_DELETE), "delete");
  ASSERT_TRUE(user.act([&](SyntheticUser& u) {
    u.doubleClick(cellPoint(1, 1));
    if (!u.waitFor([&] { return told.has("double-click 2 1"); }, "the double-click")) return;
    u.key(VK_DELETE);
    if (!u.waitFor([&] { return told.has("delete"); }, "the Delete key's list")) return;
    // Pressed on one row, let go over the other: the button-up names no row.
    u.drag(cellPoint(1, 1), cellPoint(0, 1));
    u.waitFor([&] { return told.has("left-up 0 0"); }, "the button let go over another row");
  })) << user.what();
  for (const char* line : {"pre-click 2 1", "selected 1 2", "left-up 2 1"}) {
    EXPECT_TRUE(told.has(line)) << line << " in " << testing::PrintToString(told.lines());
  }
  EXPECT_EQ(told.lines().back(), "left-up 0 0");
}

// With no row selected a right press selects none (the page then asks for one);
// with another row selected it selects the row under the pointer.
TEST_F(KaGridMouseTest, TheRightButtonSelectsTheRowUnderItOnlyWhenAnotherIsSelected) {
  ASSERT_TRUE(created);
  told.follow(grid.rightDown(), "right-down");
  told.follow(grid.rightUp(), "right-up");
  ASSERT_EQ(selected(), -1);
  ASSERT_TRUE(user.act([&](SyntheticUser& u) {
    u.rightClick(cellPoint(1, 1));
    u.waitFor([&] { return contextMenus.load() == 1; }, "the context menu asked for");
  })) << user.what();
  EXPECT_EQ(selected(), -1);
  EXPECT_EQ(told.lines(), (std::vector<std::string>{"right-down 2 1", "right-up 2 1"}));

  told.clear();
  grid.select(0);
  ASSERT_TRUE(user.act([&](SyntheticUser& u) {
    u.rightClick(cellPoint(1, 1));
    u.waitFor([&] { return contextMenus.load() == 2; }, "the context menu asked for again");
  })) << user.what();
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(grid.selectedKey(), 2u);
  EXPECT_EQ(told.lines(), (std::vector<std::string>{"right-down 2 1", "right-up 2 1"}));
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
