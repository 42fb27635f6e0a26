#include "widgets/GridRows.h"

#include <algorithm>

#include "foundation/Observers.h"
#include "foundation/TextCase.h"
#include "widgets/KaHeaderObj.h"

GridRows::GridRows() = default;

GridRows::~GridRows() {
  stopSortingOnClicks();
  clear();
}

int GridRows::add(std::unique_ptr<KaGridRow> row, int index) {
  if (!row) return -1;
  if (rowOf(row->key())) return -2;
  if (index < 0 || index > count()) index = count();
  rows_.insert(rows_.begin() + index, std::move(row));
  if (onInserted) onInserted(*rows_[static_cast<size_t>(index)], index);
  return index;
}

bool GridRows::remove(uint32_t key) {
  const int index = indexOf(key);
  if (index < 0) return false;
  if (onRemoving) onRemoving(*rows_[static_cast<size_t>(index)], index);
  rows_.erase(rows_.begin() + index);
  return true;
}

void GridRows::clear() {
  while (!rows_.empty()) remove(rows_.back()->key());
}

KaGridRow* GridRows::at(int index) const {
  return index >= 0 && index < count() ? rows_[static_cast<size_t>(index)].get() : nullptr;
}

int GridRows::indexOf(uint32_t key) const {
  for (int i = 0; i < count(); ++i) {
    if (rows_[static_cast<size_t>(i)]->key() == key) return i;
  }
  return -1;
}

KaGridRow* GridRows::rowOf(uint32_t key) const { return at(indexOf(key)); }

std::vector<uint32_t> GridRows::keys() const {
  std::vector<uint32_t> out;
  for (auto& r : rows_) out.push_back(r->key());
  return out;
}

int GridRows::widestRow() const {
  int widest = 0;
  for (auto& r : rows_) widest = std::max(widest, r->totalWidth());
  return widest;
}

void GridRows::sortBy(int column, bool descending) {
  sortColumn_ = column;
  descending_ = descending;
  reorder();
  // The grid shows the new sort even when no row moved.
  if (onReordered) onReordered();
}

void GridRows::sortByClick(int column) {
  if (column < 0) return;
  sortBy(column, column == sortColumn_ && !descending_);
}

void GridRows::keepSorted() {
  if (reorder() && onReordered) onReordered();
}

bool GridRows::reorder() {
  if (sortColumn_ < 0 || rows_.size() < 2) return false;
  std::vector<std::pair<std::string, size_t>> order;
  order.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) order.emplace_back(rows_[i]->cellText(sortColumn_), i);
  std::stable_sort(order.begin(), order.end(), [this](const auto& a, const auto& b) {
    const int c = ka_stricmp(a.first.c_str(), b.first.c_str());
    return descending_ ? c > 0 : c < 0;
  });
  bool moved = false;
  for (size_t i = 0; i < order.size(); ++i) moved = moved || order[i].second != i;
  if (!moved) return false;
  std::vector<std::unique_ptr<KaGridRow>> sorted;
  sorted.reserve(rows_.size());
  for (const auto& entry : order) sorted.push_back(std::move(rows_[entry.second]));
  rows_ = std::move(sorted);
  return true;
}

void GridRows::sortOnClicks(KaHeaderObj& columns) {
  stopSortingOnClicks();
  clicks_ = &columns;
  columns.clicked().add_node(this, &GridRows::onHeaderClicked);
}

void GridRows::stopSortingOnClicks() {
  if (!clicks_) return;
  delete clicks_->clicked().remove_by_target(this);
  clicks_ = nullptr;
}

int GridRows::onHeaderClicked(void*, void* self, MsgArgs* args) {
  auto* rows = static_cast<GridRows*>(self);
  if (rows->clicks_) rows->sortByClick(rows->clicks_->idAt(ka_observer::int_at(args, 1, -1)));
  return 0;
}
