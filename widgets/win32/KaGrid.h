#pragma once
// The grid control: a report-style, owner-drawn list view whose items are the rows
// of a GridRows, painted by the rows themselves, under the columns of a column
// model. The user reorders columns by dragging their headers, resizes them within
// their limits, and removes and shows them again from the header's context menu.
// A click on an editable cell opens one edit box over it; Enter (or leaving it)
// commits the text to the cell and tells onEdited, Escape takes it back. Tab and
// Shift+Tab commit and move the box to the row's next or previous editable cell,
// Up and Down to the same editable cell of the row above or below.
//
// Rows may change on any thread: each change posts message 1357 with the row's key
// to the grid, whose 50 ms flush then repaints every changed row once. The list
// view's items also carry the cells' texts, so that an inspection tool or the
// accessibility interface reads what the grid shows.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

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
  static constexpr UINT kColumnsChanged = WM_APP + 20;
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

 private:
  void armFlush();
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK listProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                   DWORD_PTR self);
  static LRESULT CALLBACK editProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                   DWORD_PTR self);
  static int onModelChanged(void* context, void* self, MsgArgs* args);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handleList(UINT message, WPARAM wparam, LPARAM lparam);
  bool headerNotify(NMHDR* header, LRESULT& result);
  void headerMenu();
  void rebuildColumns();
  void rowInserted(KaGridRow& row, int index);
  void rowRemoving(KaGridRow& row, int index);
  void writeItemTexts(int index);
  void drawItem(const DRAWITEMSTRUCT& item);
  void leftDown(POINT point);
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
  int editColumn_ = -1;
  int editOrdinal_ = 0;  // the edited cell's number among its row's editable cells (from 1)
  std::string editStart_;
  bool committing_ = false;
};
