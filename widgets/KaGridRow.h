#pragma once
// One row of a grid: its cells under a column model, the model key it shows, its
// colours, and whether it is highlighted (selected). Each cell belongs to a column
// by the column's identity (the model's column id): the n-th cell attached is the
// cell of column n. The row shows its cells in the model's display order and
// follows it: a resized column resizes its cell, a moved column moves it, a hidden
// column's cell is kept out of sight until the column is shown again, and a column
// the row has no cell for gets a blank one.
//
// Cells are addressed in two ways: by column (setCellText, cellText, cellOf: the
// column's identity, wherever it is shown and also while it is hidden) and by place
// (cell, cellCount, columnAt: what is shown from the left, for painting and clicks).
//
// The row tells the grid on onChanged whenever a cell or colour changed (from any
// thread), and on onEditRequest when an editable cell was selected, with the
// cell's span in pixels from the row's left edge.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/KaRect.h"
#include "foundation/MutexGate.h"
#include "widgets/FontStyle.h"
#include "widgets/ICellPainter.h"
#include "widgets/KaGridCell.h"

class KaHeaderObj;
class MsgArgs;

class KaGridRow {
 public:
  struct EditRequest {
    KaGridCell* cell;
    int left;   // the cell's span within the row
    int right;
  };

  KaGridRow();
  ~KaGridRow();
  KaGridRow(const KaGridRow&) = delete;
  KaGridRow& operator=(const KaGridRow&) = delete;

  // Takes the cell of the next column (the first cell attached is column 0's).
  void attachCell(std::unique_ptr<KaGridCell> cell);
  // The cells shown, from the left.
  int cellCount() const;
  KaGridCell* cell(int index) const;
  // The column of the cell shown at index; -1 when there is none.
  int columnAt(int index) const;
  // The cell of a column, shown or hidden; null when the row has none.
  KaGridCell* cellOf(int column) const;

  // Takes the model's widths and follows its changes; null lets go.
  void setColumnModel(KaHeaderObj* model);
  // Every cell from index from on: width := its column's width less its gap; dirty.
  bool relayout(int from);

  // Fills the item rectangle: each cell in its place, the gaps and what is right
  // of the last cell in the row's colour.
  void paint(ICellPainter& painter, const KaRect& item, bool force);
  int totalWidth() const;

  // A click at x (item coordinates): selects the cell strictly containing it and
  // returns 1 with ordinal := its number among the editable cells (counting it);
  // 0 and ordinal -1 when no cell contains x.
  int clickAt(const KaRect& item, int x, int y, int& ordinal);
  // Selects the first editable cell whose ordinal (1-based) is at least ordinal,
  // or the last editable one (ordinal := its number); false for a negative
  // ordinal or a row without editable cells.
  bool selectEditable(int& ordinal);

  // By column: 0, -1 without text, -2 refused, -3 no such cell.
  int setCellText(int column, const char* text);
  std::string cellText(int column) const;

  void setHighlight(bool on);
  bool highlighted() const { return highlighted_; }
  void setFocusMark(bool on) { focus_ = on; }
  bool focusMark() const { return focus_; }
  // Copied into every cell that does not keep its own.
  void setBackground(uint32_t colour);
  uint32_t background() const { return background_; }
  void setFont(const FontStyle& font);

  void setKey(uint32_t key) { key_ = key; }
  uint32_t key() const { return key_; }

  std::function<void(KaGridRow&)> onChanged;
  std::function<void(KaGridRow&, const EditRequest&)> onEditRequest;

 private:
  static int onColumnResized(void* context, void* self, MsgArgs* args);
  static int onColumnMoved(void* context, void* self, MsgArgs* args);
  static int onColumnAdded(void* context, void* self, MsgArgs* args);
  static int onColumnRemoved(void* context, void* self, MsgArgs* args);
  struct Slot {
    int column;
    std::unique_ptr<KaGridCell> cell;
  };

  void follow(KaHeaderObj* model);
  void unfollow();
  void wire(KaGridCell& cell);
  std::unique_ptr<KaGridCell> blankCell();
  // The cells in the model's display order; those of columns not shown go aside.
  void arrange();
  Slot* slotOf(int column);
  void cellSelected(KaGridCell& cell);
  void changed();

  mutable MutexGate gate_;  // the cells
  std::vector<Slot> cells_;   // shown, from the left
  std::vector<Slot> hidden_;  // the cells of columns not shown now
  int attached_ = 0;          // the column of the next cell attached
  KaHeaderObj* model_ = nullptr;
  uint32_t key_ = 0;
  uint32_t background_ = KaGridCell::kBackground;
  std::atomic<bool> highlighted_{false};
  std::atomic<bool> focus_{false};
  std::atomic<bool> quiet_{false};  // a walk over every cell asks for one repaint at its end
};
