#pragma once
// The rows of a grid, in display order, each with its model key. The grid owns
// them; a Win32 grid mirrors every change into its list-view items (onInserted,
// onRemoving), and the map adaptor adds and removes rows through it.
//
// Used on the grid's thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "widgets/KaGridRow.h"

class GridRows {
 public:
  GridRows() = default;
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

  std::function<void(KaGridRow&, int index)> onInserted;
  std::function<void(KaGridRow&, int index)> onRemoving;

 private:
  std::vector<std::unique_ptr<KaGridRow>> rows_;
};
