#pragma once
// The rows of a grid, in display order, each with its model key. The grid owns
// them; a Win32 grid mirrors every change into its list-view items (onInserted,
// onRemoving, onReordered), and the map adaptor adds and removes rows through it.
//
// The rows can be sorted by a column's texts (without regard to case; rows that
// compare equal keep their order), as the user asks by clicking the column's
// header: a first click sorts up, a second one on the same column down. A sort
// stays: keepSorted puts new rows and rows whose texts changed in their places.
//
// Used on the grid's thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "widgets/KaGridRow.h"

class KaHeaderObj;
class MsgArgs;

class GridRows {
 public:
  GridRows();
  GridRows(const GridRows&) = delete;
  GridRows& operator=(const GridRows&) = delete;
  ~GridRows();

  // The row's index; -1 without a row, -2 when a row with its key (or the row
  // itself) is already there. index -1 (or past the end): appended.
  int add(std::unique_ptr<KaGridRow> row, int index = -1);
  // Removes and destroys the row with key; false when there is none.
  bool remove(uint32_t key);
  void clear();

  int count() const { return static_cast<int>(rows_.size()); }
  KaGridRow* at(int index) const;
  KaGridRow* rowOf(uint32_t key) const;
  int indexOf(uint32_t key) const;
  std::vector<uint32_t> keys() const;
  // The widest row (pixels).
  int widestRow() const;

  // Sorts by the texts of a column (its identity) and keeps the rows so.
  void sortBy(int column, bool descending);
  // A click on a column's header: up, or the other way when it is sorted by it already.
  void sortByClick(int column);
  bool sorted() const { return sortColumn_ >= 0; }
  int sortColumn() const { return sortColumn_; }
  bool sortDescending() const { return descending_; }
  // After rows came or texts changed: the sort's order again (told only when a row moved).
  void keepSorted();
  // Sorts on the clicks of that column model's headers (until the rows go or stop).
  void sortOnClicks(KaHeaderObj& columns);
  void stopSortingOnClicks();

  std::function<void(KaGridRow&, int index)> onInserted;
  std::function<void(KaGridRow&, int index)> onRemoving;
  // The rows changed places, or the sort changed.
  std::function<void()> onReordered;

 private:
  static int onHeaderClicked(void* context, void* self, MsgArgs* args);
  // The rows in the sort's order: whether any moved.
  bool reorder();

  std::vector<std::unique_ptr<KaGridRow>> rows_;
  int sortColumn_ = -1;
  bool descending_ = false;
  KaHeaderObj* clicks_ = nullptr;
};
