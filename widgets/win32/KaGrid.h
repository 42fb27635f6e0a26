#pragma once
// The grid control: a report-style, owner-drawn list view whose items are the rows
// of a GridRows, painted by the rows themselves, under the columns of a column
// model. The user reorders columns by dragging their headers, resizes them within
// their limits, and removes and shows them again from the header's context menu.
// A click on an editable cell opens one edit box over it; Enter (or leaving it)
// commits the text to the cell and tells onEdited (with the cell's column, by its
// identity), Escape takes it back. Tab and Shift+Tab commit and move the box to the
// row's next or previous editable cell, Up and Down to the same editable cell of
// the row above or below. A click on a column's header is the column model's click
// (pages sort on it); a divider dragged resizes the column in the model, which the
// header already shows, so the header is left as it is.
//
// Notifications, each fired with [row key, item index, key flags, x, y] (the key 0
// and the index -1 where no row applies; x and y in the list's client area): the
// pre-click (left button down, before the cell under it is clicked), left button
// up, right button down and up (for a button-up the key is the released row's when
// it is the row of the press), and the left and right double-clicks (the selected
// row). Selection changed fires [item index, row key] when a row becomes selected,
// resized after the grid changed its size, and the per-key list of a key's
// virtual-key code when the key goes down in the list.
//
// A right button press selects the row under the pointer only when another row is
// selected: with none, nothing becomes selected, so that a page can ask the user to
// choose a row first.
//
// Rows may change on any thread: each change posts message 1357 with the row's key
// to the grid, whose 50 ms flush then repaints every changed row once. The list
// view's items also carry the cells' texts, so that an inspection tool or the
// accessibility interface reads what the grid shows.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/CallbackSlots.h"
#include "foundation/MsgCB.h"
#include "widgets/FontStyle.h"
#include "widgets/RepaintQueue.h"

class GridRows;
class KaGridRow;
class KaHeaderObj;
class MsgArgs;

class KaGrid {
 public:
  static constexpr UINT kRowChanged = 1357;
  static constexpr UINT kDragQuery = 1524, kDrop = 1525;
  static constexpr UINT kColumnsChanged = WM_APP + 20;  // wParam: kRebuild or kRetouch
  static constexpr WPARAM kRebuild = 0, kRetouch = 1;
  static constexpr UINT kFlushMs = 50;
  // The header menu's commands.
  static constexpr int kRemoveColumn = 1007, kMoreColumns = 1006, kFirstHidden = 1009, kMaxHiddenItems = 10;

  KaGrid();
  ~KaGrid();
  KaGrid(const KaGrid&) = delete;
  KaGrid& operator=(const KaGrid&) = delete;

  // A visible, bordered grid with that id over rect (parent's client coordinates),
  // showing rows under columns (both must outlive the grid's window).
  bool create(HWND parent, int id, const RECT& rect, GridRows& rows, KaHeaderObj& columns,
              const FontStyle& font = FontStyle{"arial", 10, 400});
  HWND handle() const { return hwnd_; }
  HWND list() const { return list_; }

  // The selected row's key, 0 when none; its item index, -1 when none.
  uint32_t selectedKey() const;
  int selectedIndex() const;
  void select(int index);
  // The list-view item under a point of the grid's client area, -1 when none.
  int itemAt(POINT client) const;
  // Repaints every row that changed since the last flush (the 50 ms timer calls it).
  void flushRepaints();

  // The user committed text in a cell: the row's key, the cell's column, the text.
  std::function<void(uint32_t key, int column, const std::string& text)> onEdited;
  // Another row was selected (the key of the row now selected, 0 for none).
  std::function<void(uint32_t key)> onSelected;

  MsgCB& preClick() { return preClick_; }
  MsgCB& leftUp() { return leftUp_; }
  MsgCB& rightDown() { return rightDown_; }
  MsgCB& rightUp() { return rightUp_; }
  MsgCB& leftDoubleClick() { return leftDoubleClick_; }
  MsgCB& rightDoubleClick() { return rightDoubleClick_; }
  MsgCB& selectionChanged() { return selectionChanged_; }
  MsgCB& resized() { return resized_; }
  MsgCB& keyList(uint16_t virtualKey) { return keys_.list_for(virtualKey); }

 private:
  void armFlush();
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK listProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                   DWORD_PTR self);
  static LRESULT CALLBACK editProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                   DWORD_PTR self);
  static int onColumnsMoved(void* context, void* self, MsgArgs* args);
  static int onColumnRetouched(void* context, void* self, MsgArgs* args);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handleList(UINT message, WPARAM wparam, LPARAM lparam);
  bool headerNotify(NMHDR* header, LRESULT& result);
  void headerMenu();
  void rebuildColumns();
  void retouchColumns();
  void showSortMark();
  void rowInserted(KaGridRow& row, int index);
  void rowRemoving(KaGridRow& row, int index);
  void rowsReordered();
  void writeItemTexts(int index);
  void drawItem(const DRAWITEMSTRUCT& item);
  void leftDown(POINT point, WPARAM flags);
  void leftUp(POINT point, WPARAM flags);
  void rightDown(POINT point, WPARAM flags);
  void rightUp(POINT point, WPARAM flags);
  void doubleClick(MsgCB& list, POINT point, WPARAM flags);
  // [row key, item index, key flags, x, y] on list.
  void tell(MsgCB& list, uint32_t key, int index, WPARAM flags, POINT point);
  int itemUnder(POINT listPoint) const;
  uint32_t keyAt(int index) const;
  void beginEdit(KaGridRow& row, KaGridRow* target, int cellIndex, int left, int right);
  void commitEdit();
  void editNeighbourRow(int step);
  void editNeighbourCell(int step);
  void hideEditor();
  bool itemRect(int index, RECT& rect) const;

  HWND hwnd_ = nullptr;
  HWND list_ = nullptr;
  HWND header_ = nullptr;
  HWND editor_ = nullptr;
  GridRows* rows_ = nullptr;
  KaHeaderObj* columns_ = nullptr;
  FontStyle font_;
  HFONT hfont_ = nullptr;
  int itemHeight_ = 18;
  RepaintQueue repaints_;
  bool flushArmed_ = false;
  uint32_t editKey_ = 0;
  int editColumn_ = -1;  // the edited cell's column (its identity), -1 when none
  int editOrdinal_ = 0;  // the edited cell's number among its row's editable cells (from 1)
  std::string editStart_;
  bool committing_ = false;
  bool headerResizing_ = false;  // the header itself changes a width: it shows it already
  int pressed_ = -1;             // the item under the last button press
  MsgCB preClick_{this}, leftUp_{this}, rightDown_{this}, rightUp_{this}, leftDoubleClick_{this},
      rightDoubleClick_{this}, selectionChanged_{this}, resized_{this};
  CallbackSlots keys_{this};
};
