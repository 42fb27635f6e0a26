#pragma once
// The clone list of the main dialog as grid rows: the columns ("title" and
// "status"), one row per clone with the clone's display name and status text (for
// a game window of this PC followed by its delay: the median time from the hook to
// the post of its last keys, looked at once a second: each change repaints its row,
// some dozens of server requests under Wine; a peer's status shows its ping), the
// row's colour (white for this PC's windows, the link's colour for a peer's), and
// the name cell editable for this PC's windows. The rows hold copies of the texts,
// refreshed from the clone list under its gate, so a clone that goes never leaves a
// row pointing at it. A click on a column's header sorts the list by it (a second
// click the other way).

#include <cstdint>
#include <functional>
#include <map>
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
  // How often the windows' delays are looked at again.
  static constexpr uint32_t kDelayLookMs = 1000;
  // Milliseconds of a steady clock.
  using Clock = std::function<uint32_t()>;

  // placeholderWidth: the width the list has; the status column takes the rest.
  // clock: the steady clock's milliseconds unless a test gives another.
  CloneGrid(CloneList& clones, IEngineControl& engine, int placeholderWidth, Clock clock = {});

  // Rows in step with the clone list (the view's thread).
  void sync();
  // The user edited a name cell: the engine renames the clone. 0, or the engine's failure.
  int nameEdited(uint32_t id, const std::string& name);

  KaHeaderObj& columns() { return columns_; }
  GridRows& rows() { return rows_; }
  KaMapGrid<uint32_t, Clone*>& adaptor() { return adaptor_; }

  std::unique_ptr<KaGridRow> makeRow(const Clone& clone);
  void update(KaGridRow& row, const Clone& clone);
  // What the status column shows for the clone.
  std::string statusOf(const Clone& clone);
  // A delay as the status shows it: "delay 0.42 ms", "delay 12.3 ms".
  static std::string delayText(int64_t us);

 private:
  // The clone's delay as shown: looked at again when a look is due, or for a new row.
  int64_t delayOf(const Clone& clone);

  IEngineControl& engine_;
  Clock clock_;
  bool delaysDue_ = true;
  uint32_t delaysLooked_ = 0;
  std::map<uint32_t, int64_t> delays_;  // by clone id, as last looked at
  std::map<uint32_t, int64_t> looking_;  // this look's, while a due sync runs
  KaHeaderObj columns_;
  GridRows rows_;
  KaMapGrid<uint32_t, Clone*> adaptor_;
};
