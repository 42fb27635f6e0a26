#include "widgets/GridRows.h"

#include <algorithm>

GridRows::~GridRows() { clear(); }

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
