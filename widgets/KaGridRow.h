#pragma once
// One row of a grid: its cells in column order under a column model, the model
// key it shows, its colours, and whether it is highlighted (selected). The row
// follows the column model: a resized column resizes its cell, a moved column
// moves it, an added column gets a blank cell, a removed one loses it.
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

  // Takes the cell (appended in column order).
  void attachCell(std::unique_ptr<KaGridCell> cell);
  int cellCount() const;
  KaGridCell* cell(int index) const;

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

  // 0, -1 without text, -2 refused, -3 no such cell.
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
  void follow(KaHeaderObj* model);
  void unfollow();
  void wire(KaGridCell& cell);
  void cellSelected(KaGridCell& cell);
  void changed();

  mutable MutexGate gate_;  // the cells
  std::vector<std::unique_ptr<KaGridCell>> cells_;
  KaHeaderObj* model_ = nullptr;
  uint32_t key_ = 0;
  uint32_t background_ = KaGridCell::kBackground;
  std::atomic<bool> highlighted_{false};
  std::atomic<bool> focus_{false};
  std::atomic<bool> quiet_{false};  // a walk over every cell asks for one repaint at its end
};
