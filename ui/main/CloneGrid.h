#pragma once
// The clone list of the main dialog as grid rows: the columns ("title" and
// "status"), one row per clone with the clone's display name and status text, the
// row's colour (white for this PC's windows, the link's colour for a peer's), and
// the name cell editable for this PC's windows. The rows hold copies of the texts,
// refreshed from the clone list under its gate, so a clone that goes never leaves a
// row pointing at it. A click on a column's header sorts the list by it (a second
// click the other way).

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/GridRows.h"
#include "widgets/KaHeaderObj.h"
#include "widgets/KaMapGrid.h"

class Clone;
class CloneList;
class IEngineControl;

class CloneGrid {
 public:
  static constexpr int kTitleWidth = 150;
  // The columns by their identity (the order they are made in), wherever they are shown.
  static constexpr int kNameColumn = 0, kStatusColumn = 1;

  // placeholderWidth: the width the list has; the status column takes the rest.
  CloneGrid(CloneList& clones, IEngineControl& engine, int placeholderWidth);

  // Rows in step with the clone list (the view's thread).
  void sync() { adaptor_.sync(); }
  // The user edited a name cell: the engine renames the clone. 0, or the engine's failure.
  int nameEdited(uint32_t id, const std::string& name);

  KaHeaderObj& columns() { return columns_; }
  GridRows& rows() { return rows_; }
  KaMapGrid<uint32_t, Clone*>& adaptor() { return adaptor_; }

  static std::unique_ptr<KaGridRow> makeRow(const Clone& clone);
  static void update(KaGridRow& row, const Clone& clone);

 private:
  IEngineControl& engine_;
  KaHeaderObj columns_;
  GridRows rows_;
  KaMapGrid<uint32_t, Clone*> adaptor_;
};
