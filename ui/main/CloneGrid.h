#pragma once
// The clone list of the main dialog as grid rows: the columns ("title" and
// "status"), one row per clone with the clone's display name and status text (for
// a game window of this PC followed by its delay: the median time from the hook to
// the post of its last keys; a peer's status shows its ping), the
// row's colour (white for this PC's windows, the link's colour for a peer's), and
// the name cell editable for this PC's windows. The rows hold copies of the texts,
// refreshed from the clone list under its gate, so a clone that goes never leaves a
// row pointing at it.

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
  // What the status column shows for the clone.
  static std::string statusOf(const Clone& clone);
  // A delay as the status shows it: "delay 0.42 ms", "delay 12.3 ms".
  static std::string delayText(int64_t us);

 private:
  IEngineControl& engine_;
  KaHeaderObj columns_;
  GridRows rows_;
  KaMapGrid<uint32_t, Clone*> adaptor_;
};
