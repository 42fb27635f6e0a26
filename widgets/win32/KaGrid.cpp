#include "widgets/win32/KaGrid.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "foundation/MsgArgs.h"
#include "foundation/MsgCB.h"
#include "widgets/GridRows.h"
#include "widgets/KaGridRow.h"
#include "widgets/KaHeaderObj.h"
#include "widgets/win32/GdiPainter.h"
#include "widgets/win32/KaFontMgr.h"

namespace {

constexpr const char* kClassName = "KaGrid";
constexpr UINT_PTR kFlushTimer = 1;
constexpr UINT_PTR kSubclassId = 1;
constexpr int kEditorId = 1;

bool registerClass() {
  static bool done = false;
  if (done) return true;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  done = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return done;
}

}  // namespace

KaGrid::KaGrid() = default;

KaGrid::~KaGrid() {
  if (columns_) {
    for (MsgCB* list : {&columns_->moved(), &columns_->widthChanged(), &columns_->added(),
                        &columns_->titleChanged(), &columns_->removed()}) {
      delete list->remove_by_target(this);
    }
  }
  if (rows_) {
    rows_->onInserted = nullptr;
    rows_->onRemoving = nullptr;
    rows_->onReordered = nullptr;
    for (int i = 0; i < rows_->count(); ++i) rows_->at(i)->onChanged = nullptr, rows_->at(i)->onEditRequest = nullptr;
  }
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  KaFontMgr::instance().release(hfont_);
}

bool KaGrid::create(HWND parent, int id, const RECT& r, GridRows& rows, KaHeaderObj& columns,
                    const FontStyle& font) {
  if (!registerClass()) return false;
  rows_ = &rows;
  columns_ = &columns;
  font_ = font;
  hfont_ = KaFontMgr::instance().get(font_);
  HDC dc = GetDC(parent);
  HGDIOBJ old = SelectObject(dc, hfont_ ? static_cast<HGDIOBJ>(hfont_) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, "X", 1, &size);
  SelectObject(dc, old);
  ReleaseDC(parent, dc);
  itemHeight_ = size.cy + 2;

  hwnd_ = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, r.left, r.top,
                          r.right - r.left, r.bottom - r.top, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  if (!hwnd_) return false;
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KaGrid::windowProc));
  list_ = CreateWindowExA(0, WC_LISTVIEWA, "",
                          WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS,
                          0, 0, r.right - r.left, r.bottom - r.top, hwnd_, reinterpret_cast<HMENU>(100),
                          GetModuleHandleA(nullptr), nullptr);
  if (!list_) return false;
  if (hfont_) SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
  // The user reorders columns by dragging their headers (the model moves them: HDN_ENDDRAG).
  SendMessageA(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, LVS_EX_HEADERDRAGDROP);
  header_ = reinterpret_cast<HWND>(SendMessageA(list_, LVM_GETHEADER, 0, 0));
  SetWindowSubclass(list_, &KaGrid::listProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  editor_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 100, 100, list_,
                            reinterpret_cast<HMENU>(kEditorId), GetModuleHandleA(nullptr), nullptr);
  if (editor_) {
    if (hfont_) SendMessageA(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
    SetWindowSubclass(editor_, &KaGrid::editProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  }
  for (MsgCB* list : {&columns.moved(), &columns.added(), &columns.removed()}) {
    list->add_node(this, &KaGrid::onColumnsMoved);
  }
  for (MsgCB* list : {&columns.widthChanged(), &columns.titleChanged()}) {
    list->add_node(this, &KaGrid::onColumnRetouched);
  }
  rebuildColumns();
  rows.onInserted = [this](KaGridRow& row, int index) { rowInserted(row, index); };
  rows.onRemoving = [this](KaGridRow& row, int index) { rowRemoving(row, index); };
  rows.onReordered = [this] { rowsReordered(); };
  for (int i = 0; i < rows.count(); ++i) rowInserted(*rows.at(i), i);
  return true;
}

// ---------------------------------------------------------------- columns

// The header may be in the middle of its own notification: the list view's columns
// change afterwards.
int KaGrid::onColumnsMoved(void*, void* self, MsgArgs*) {
  auto* grid = static_cast<KaGrid*>(self);
  if (grid->hwnd_) PostMessageA(grid->hwnd_, kColumnsChanged, kRebuild, 0);
  return 0;
}

int KaGrid::onColumnRetouched(void*, void* self, MsgArgs*) {
  auto* grid = static_cast<KaGrid*>(self);
  // A width the user dragged is on the header already: nothing to bring back to it.
  if (grid->hwnd_ && !grid->headerResizing_) PostMessageA(grid->hwnd_, kColumnsChanged, kRetouch, 0);
  return 0;
}

void KaGrid::rebuildColumns() {
  if (!list_ || !columns_) return;
  hideEditor();
  SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
  while (SendMessageA(list_, LVM_DELETECOLUMN, 0, 0)) {
  }
  for (int i = 0; i < columns_->count(); ++i) {
    const KaColumn* c = columns_->column(i);
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(c->title.c_str());
    column.cx = c->width;
    column.iSubItem = i;
    SendMessageA(list_, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
  for (int i = 0; rows_ && i < rows_->count(); ++i) writeItemTexts(i);
  showSortMark();
  SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
  // The list view may leave a band of the old header behind: repaint the top window.
  RedrawWindow(GetAncestor(hwnd_, GA_ROOT), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Titles and widths the model changed: only the columns that differ, in place.
void KaGrid::retouchColumns() {
  if (!list_ || !columns_) return;
  bool wider = false;
  for (int i = 0; i < columns_->count(); ++i) {
    const KaColumn* c = columns_->column(i);
    if (SendMessageA(list_, LVM_GETCOLUMNWIDTH, i, 0) != c->width) {
      SendMessageA(list_, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(c->width, 0));
      wider = true;
    }
    char title[256] = {};
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    SendMessageA(list_, LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    if (c->title != title) {
      column.pszText = const_cast<char*>(c->title.c_str());
      SendMessageA(list_, LVM_SETCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
  }
  if (wider) InvalidateRect(list_, nullptr, TRUE);
}

// The sorted column's header shows which way it is sorted.
void KaGrid::showSortMark() {
  if (!header_ || !rows_ || !columns_) return;
  for (int i = 0; i < columns_->count(); ++i) {
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    SendMessageA(header_, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
    int format = item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN);
    if (rows_->sorted() && columns_->idAt(i) == rows_->sortColumn()) {
      format |= rows_->sortDescending() ? HDF_SORTDOWN : HDF_SORTUP;
    }
    if (format == item.fmt) continue;
    item.fmt = format;
    SendMessageA(header_, HDM_SETITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
}

bool KaGrid::headerNotify(NMHDR* n, LRESULT& result) {
  auto* h = reinterpret_cast<NMHEADERA*>(n);
  switch (n->code) {
    case HDN_BEGINTRACKA:
    case HDN_BEGINTRACKW: {
      const KaColumn* c = columns_->column(h->iItem);
      result = c && !c->resizable;
      return true;
    }
    case HDN_ITEMCHANGINGA:
    case HDN_ITEMCHANGINGW: {
      const KaColumn* c = columns_->column(h->iItem);
      if (!c || !h->pitem || !(h->pitem->mask & HDI_WIDTH)) return false;
      // A width outside the column's limits is refused.
      result = c->allowed(h->pitem->cxy) != h->pitem->cxy;
      return true;
    }
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
    case HDN_ITEMCHANGEDA:
    case HDN_ITEMCHANGEDW:
      if (h->pitem && (h->pitem->mask & HDI_WIDTH) && columns_->column(h->iItem)) {
        // The header already shows the width: keep the model quiet towards it (the
        // rows still follow it).
        headerResizing_ = true;
        const bool changed = columns_->setWidth(h->iItem, h->pitem->cxy);
        headerResizing_ = false;
        if (changed) InvalidateRect(list_, nullptr, FALSE);
      }
      return false;
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW:
    case HDN_ITEMDBLCLICKA:  // a second click soon after the first is a click all the same
    case HDN_ITEMDBLCLICKW:
      columns_->click(h->iItem);
      return false;
    case HDN_ENDDRAG: {
      if (!h->pitem) return false;
      const int from = h->iItem, to = h->pitem->iOrder;
      // Our model moves the column; the header's own reorder is refused.
      result = TRUE;
      if (to >= 0 && from != to) columns_->move(from, to > from ? to + 1 : to);
      return true;
    }
    case NM_RCLICK:
      headerMenu();
      result = TRUE;
      return true;
    default:
      return false;
  }
}

void KaGrid::headerMenu() {
  POINT p;
  GetCursorPos(&p);
  HDHITTESTINFO hit = {};
  hit.pt = p;
  ScreenToClient(header_, &hit.pt);
  SendMessageA(header_, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  const int clicked = hit.iItem;
  HMENU menu = CreatePopupMenu();
  HMENU shown = CreatePopupMenu();
  const KaColumn* c = columns_->column(clicked);
  const std::string remove = std::string("Remove \"") + (c ? c->title : "") + "\"";
  AppendMenuA(menu, MF_STRING | (c && columns_->count() > 1 ? 0 : MF_GRAYED), kRemoveColumn, remove.c_str());
  const auto& hidden = columns_->hidden();
  for (size_t i = 0; i < hidden.size() && i < kMaxHiddenItems; ++i) {
    AppendMenuA(shown, MF_STRING, kFirstHidden + static_cast<int>(i), hidden[i].title.c_str());
  }
  if (hidden.size() > kMaxHiddenItems) AppendMenuA(shown, MF_STRING | MF_GRAYED, kMoreColumns, "More...");
  AppendMenuA(menu, MF_POPUP | (hidden.empty() ? MF_GRAYED : 0), reinterpret_cast<UINT_PTR>(shown), "&Show");
  const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.x, p.y, 0, hwnd_, nullptr);
  DestroyMenu(menu);
  if (chosen == kRemoveColumn && c) {
    columns_->remove(clicked, true);
  } else if (chosen >= kFirstHidden && chosen < kFirstHidden + kMaxHiddenItems) {
    const size_t n = static_cast<size_t>(chosen - kFirstHidden);
    if (n < hidden.size()) columns_->showAt(std::string(hidden[n].title), clicked < 0 ? columns_->count() : clicked);
  }
}

// ---------------------------------------------------------------- rows

void KaGrid::rowInserted(KaGridRow& row, int index) {
  row.setColumnModel(columns_);
  row.setFont(font_);
  row.onChanged = [this](KaGridRow& r) {
    repaints_.add(r.key());
    if (hwnd_) PostMessageA(hwnd_, kRowChanged, 0, static_cast<LPARAM>(r.key()));
  };
  row.onEditRequest = [this](KaGridRow& r, const KaGridRow::EditRequest& e) {
    int cellIndex = -1;
    for (int i = 0; i < r.cellCount(); ++i) {
      if (r.cell(i) == e.cell) cellIndex = i;
    }
    beginEdit(r, &r, cellIndex, e.left, e.right);
  };
  LVITEMA item = {};
  item.mask = LVIF_PARAM | LVIF_TEXT;
  item.iItem = index;
  item.lParam = static_cast<LPARAM>(row.key());
  item.pszText = const_cast<char*>("");
  SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  writeItemTexts(index);
}

void KaGrid::rowRemoving(KaGridRow& row, int index) {
  if (row.key() == editKey_) hideEditor();
  row.onChanged = nullptr;
  row.onEditRequest = nullptr;
  SendMessageA(list_, LVM_DELETEITEM, index, 0);
}

// The rows changed places (a sort): every item takes the row now at its place, and
// the row that was selected stays selected.
void KaGrid::rowsReordered() {
  if (!list_ || !rows_) return;
  hideEditor();
  LVITEMA was = {};
  was.mask = LVIF_PARAM;
  was.iItem = selectedIndex();
  const bool selected = was.iItem >= 0 && SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&was));
  for (int i = 0; i < rows_->count(); ++i) {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    item.lParam = static_cast<LPARAM>(rows_->at(i)->key());
    SendMessageA(list_, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    writeItemTexts(i);
  }
  if (selected) {
    const int now = rows_->indexOf(static_cast<uint32_t>(was.lParam));
    if (now != was.iItem) select(now);
  }
  showSortMark();
  InvalidateRect(list_, nullptr, TRUE);
}

void KaGrid::writeItemTexts(int index) {
  KaGridRow* row = rows_ ? rows_->at(index) : nullptr;
  if (!row || !list_) return;
  // What each column shows, from the left.
  for (int i = 0; i < row->cellCount() && i < columns_->count(); ++i) {
    const KaGridCell* cell = row->cell(i);
    const std::string text = cell ? cell->text() : std::string();
    LVITEMA item = {};
    item.iSubItem = i;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(list_, LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item));
  }
}

bool KaGrid::itemRect(int index, RECT& rect) const {
  rect = {};
  rect.left = LVIR_BOUNDS;
  return SendMessageA(list_, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect)) != 0;
}

// The flush timer runs only while rows wait for it: a grid that shows no change
// costs its thread no timer messages.
void KaGrid::armFlush() {
  if (flushArmed_ || !hwnd_) return;
  flushArmed_ = SetTimer(hwnd_, kFlushTimer, kFlushMs, nullptr) != 0;
}

void KaGrid::flushRepaints() {
  for (uint32_t key : repaints_.take()) {
    const int index = rows_ ? rows_->indexOf(key) : -1;
    if (index < 0) continue;
    writeItemTexts(index);
    RECT r;
    if (itemRect(index, r)) InvalidateRect(list_, &r, TRUE);
  }
  // A change queued meanwhile has its message on the way, which arms the timer again.
  if (flushArmed_) KillTimer(hwnd_, kFlushTimer);
  flushArmed_ = false;
}

void KaGrid::drawItem(const DRAWITEMSTRUCT& d) {
  KaGridRow* row = rows_ ? rows_->at(static_cast<int>(d.itemID)) : nullptr;
  if (!row) return;
  const bool selected = (d.itemState & ODS_SELECTED) != 0;
  if (row->highlighted() != selected) row->setHighlight(selected);
  row->setFocusMark((d.itemState & ODS_FOCUS) != 0);
  GdiPainter painter(d.hDC);
  row->paint(painter, KaRect{d.rcItem.left, d.rcItem.top, d.rcItem.right, d.rcItem.bottom}, true);
}

// ---------------------------------------------------------------- selection and clicks

int KaGrid::selectedIndex() const {
  return list_ ? static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) : -1;
}

uint32_t KaGrid::selectedKey() const {
  KaGridRow* row = rows_ ? rows_->at(selectedIndex()) : nullptr;
  return row ? row->key() : 0;
}

void KaGrid::select(int index) {
  LVITEMA item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = index >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
  SendMessageA(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  if (index >= 0) SendMessageA(list_, LVM_ENSUREVISIBLE, index, FALSE);
}

int KaGrid::itemAt(POINT client) const {
  MapWindowPoints(hwnd_, list_, &client, 1);
  return itemUnder(client);
}

int KaGrid::itemUnder(POINT p) const {
  LVHITTESTINFO hit = {};
  hit.pt = p;
  const int index = static_cast<int>(SendMessageA(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  return index >= 0 && (hit.flags & LVHT_ONITEM) ? index : -1;
}

uint32_t KaGrid::keyAt(int index) const {
  KaGridRow* row = rows_ ? rows_->at(index) : nullptr;
  return row ? row->key() : 0;
}

void KaGrid::tell(MsgCB& list, uint32_t key, int index, WPARAM flags, POINT p) {
  if (list.empty()) return;
  MsgArgs args;
  args.add_int(static_cast<int32_t>(key)).add_int(index).add_int(static_cast<int32_t>(flags)).add_int(p.x).add_int(p.y);
  list.fire(&args);
}

void KaGrid::leftDown(POINT p, WPARAM flags) {
  pressed_ = itemUnder(p);
  KaGridRow* row = rows_ ? rows_->at(pressed_) : nullptr;
  hideEditor();
  if (!row) return;
  tell(preClick_, row->key(), pressed_, flags, p);
  if (selectedIndex() != pressed_) select(pressed_);
  RECT r;
  if (!itemRect(pressed_, r)) return;
  int ordinal = 0;
  row->clickAt(KaRect{r.left, r.top, r.right, r.bottom}, p.x, p.y, ordinal);
}

void KaGrid::leftUp(POINT p, WPARAM flags) {
  const int index = itemUnder(p);
  tell(leftUp_, index == pressed_ ? keyAt(index) : 0, index, flags, p);
  pressed_ = -1;
}

void KaGrid::rightDown(POINT p, WPARAM flags) {
  pressed_ = itemUnder(p);
  hideEditor();
  SetFocus(list_);
  // With no row selected, none becomes selected: the page may ask for one first.
  const int selected = selectedIndex();
  if (pressed_ >= 0 && selected >= 0 && selected != pressed_) select(pressed_);
  tell(rightDown_, keyAt(pressed_), pressed_, flags, p);
}

void KaGrid::rightUp(POINT p, WPARAM flags) {
  ReleaseCapture();
  const int index = itemUnder(p);
  tell(rightUp_, index == pressed_ ? keyAt(index) : 0, index, flags, p);
  pressed_ = -1;
}

void KaGrid::doubleClick(MsgCB& list, POINT p, WPARAM flags) {
  const int selected = selectedIndex();
  if (KaGridRow* row = rows_ ? rows_->at(selected) : nullptr) tell(list, row->key(), selected, flags, p);
}

// ---------------------------------------------------------------- the in-place editor

void KaGrid::beginEdit(KaGridRow& row, KaGridRow*, int cellIndex, int left, int right) {
  const int index = rows_->indexOf(row.key());
  RECT r;
  if (!editor_ || cellIndex < 0 || index < 0 || !itemRect(index, r)) return;
  editKey_ = row.key();
  // The cell is known by its column wherever the column is shown.
  editColumn_ = row.columnAt(cellIndex);
  editOrdinal_ = 0;
  for (int i = 0; i <= cellIndex; ++i) {
    if (const KaGridCell* c = row.cell(i); c && c->isEditable()) ++editOrdinal_;
  }
  editStart_ = row.cellText(editColumn_);
  SetWindowTextA(editor_, editStart_.c_str());
  MoveWindow(editor_, r.left + left, r.top, right - left + 1, r.bottom - r.top, TRUE);
  ShowWindow(editor_, SW_SHOW);
  SetFocus(editor_);
  SendMessageA(editor_, EM_SETSEL, 0, -1);
  SendMessageA(editor_, EM_SCROLLCARET, 0, 0);
}

void KaGrid::commitEdit() {
  if (!editor_ || editColumn_ < 0 || committing_) return;
  committing_ = true;
  char text[256] = {};
  GetWindowTextA(editor_, text, sizeof text);
  const uint32_t key = editKey_;
  const int column = editColumn_;
  const bool changed = editStart_ != text;
  hideEditor();
  // Passing through a cell without changing it is no edit.
  if (KaGridRow* row = rows_->rowOf(key); changed && row && row->setCellText(column, text) == 0 && onEdited) {
    onEdited(key, column, text);
  }
  committing_ = false;
}

void KaGrid::editNeighbourRow(int step) {
  const int index = rows_ ? rows_->indexOf(editKey_) : -1;
  if (index < 0 || !rows_->at(index + step)) return;  // nothing above the first row or below the last
  const int ordinal = editOrdinal_;
  commitEdit();
  select(index + step);
  // The same editable cell of the next row, or that row's last editable one.
  int wanted = ordinal;
  if (KaGridRow* next = rows_->at(index + step)) next->selectEditable(wanted);
}

void KaGrid::editNeighbourCell(int step) {
  if (step < 0 && editOrdinal_ < 2) {
    MessageBeep(MB_ICONWARNING);  // Shift+Tab on the first editable cell
    return;
  }
  const uint32_t key = editKey_;
  int wanted = editOrdinal_ + step;
  commitEdit();
  // Tab on the last editable cell opens it again: the editor stays where it is.
  if (KaGridRow* row = rows_->rowOf(key)) row->selectEditable(wanted);
}

void KaGrid::hideEditor() {
  if (!editor_) return;
  editColumn_ = -1;
  editKey_ = 0;
  if (IsWindowVisible(editor_)) ShowWindow(editor_, SW_HIDE);
}

LRESULT CALLBACK KaGrid::editProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR self) {
  auto* grid = reinterpret_cast<KaGrid*>(self);
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DefSubclassProc(hwnd, message, wparam, lparam);
    case WM_KEYDOWN:
      if (wparam == VK_RETURN) {
        grid->commitEdit();
        SetFocus(grid->list_);
        return 0;
      }
      if (wparam == VK_TAB) {
        grid->editNeighbourCell(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        return 0;
      }
      if (wparam == VK_UP || wparam == VK_DOWN) {
        grid->editNeighbourRow(wparam == VK_UP ? -1 : 1);
        return 0;
      }
      if (wparam == VK_ESCAPE) {
        SetWindowTextA(hwnd, grid->editStart_.c_str());
        grid->hideEditor();
        SetFocus(grid->list_);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wparam == '\r' || wparam == '\t' || wparam == 27) return 0;  // no beep for the keys handled above
      break;
    case WM_KILLFOCUS:
      if (IsWindowVisible(hwnd)) grid->commitEdit();
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

// ---------------------------------------------------------------- window procedures

LRESULT CALLBACK KaGrid::windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* grid = reinterpret_cast<KaGrid*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!grid) return DefWindowProcA(hwnd, message, wparam, lparam);
  return grid->handle(message, wparam, lparam);
}

LRESULT KaGrid::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = static_cast<UINT>(itemHeight_);
      return TRUE;
    case WM_DRAWITEM:
      drawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case kRowChanged:
      repaints_.add(static_cast<uint32_t>(lparam));
      armFlush();
      return 0;
    case WM_TIMER:
      if (wparam == kFlushTimer) flushRepaints();
      return 0;
    case kColumnsChanged:
      if (wparam == kRetouch) retouchColumns();
      else rebuildColumns();
      return 0;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMLISTVIEW*>(lparam);
      const bool selection = n && n->hdr.hwndFrom == list_ && n->hdr.code == LVN_ITEMCHANGED &&
                             (n->uChanged & LVIF_STATE) && ((n->uOldState ^ n->uNewState) & LVIS_SELECTED);
      if (selection && onSelected) onSelected(selectedKey());
      if (selection && (n->uNewState & LVIS_SELECTED) && !selectionChanged_.empty()) {
        MsgArgs args;
        args.add_int(n->iItem).add_int(static_cast<int32_t>(keyAt(n->iItem)));
        selectionChanged_.fire(&args);
      }
      break;
    }
    case kDragQuery:
      return 1;  // rows are never dropped onto a grid
    case kDrop:
      return 0;
    case WM_SIZE:
      if (list_) MoveWindow(list_, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      resized_.poke();
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd_, kFlushTimer);
      flushArmed_ = false;
      if (list_) RemoveWindowSubclass(list_, &KaGrid::listProc, kSubclassId);
      if (editor_) RemoveWindowSubclass(editor_, &KaGrid::editProc, kSubclassId);
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = list_ = header_ = editor_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK KaGrid::listProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR self) {
  return reinterpret_cast<KaGrid*>(self)->handleList(message, wparam, lparam);
}

LRESULT KaGrid::handleList(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<NMHDR*>(lparam);
      LRESULT result = 0;
      if (n && n->hwndFrom == header_ && headerNotify(n, result)) return result;
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a second click soon after the first is a click all the same
      const LRESULT r = DefSubclassProc(list_, message, wparam, lparam);
      const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      leftDown(p, wparam);
      if (message == WM_LBUTTONDBLCLK) doubleClick(leftDoubleClick_, p, wparam);
      return r;
    }
    case WM_LBUTTONUP: {
      const LRESULT r = DefSubclassProc(list_, message, wparam, lparam);
      leftUp(POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))}, wparam);
      return r;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
      // Not the list view's own press, which always selects the row under the pointer.
      const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      rightDown(p, wparam);
      if (message == WM_RBUTTONDBLCLK) doubleClick(rightDoubleClick_, p, wparam);
      return 0;
    }
    case WM_RBUTTONUP:
      // The default handling then asks for the context menu (WM_CONTEXTMENU).
      rightUp(POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))}, wparam);
      break;
    case WM_KEYDOWN:
      if (MsgCB* keys = keys_.find(static_cast<uint16_t>(wparam))) keys->poke();
      break;
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
      hideEditor();
      break;
    default:
      break;
  }
  return DefSubclassProc(list_, message, wparam, lparam);
}
