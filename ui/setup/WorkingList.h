#pragma once
// The working copy of a list that a settings panel edits (do-not-pass keys,
// round-robin keys, keymap pairs, the mouse map, the named commands), with the grid
// rows that show it: a guarded ordered map, its rows kept in step under one or two
// text columns, and a stable row number for each entry. The user sorts the rows by
// a column with a click on its header (a second click reverses). Nothing here
// reaches the engine: the panel copies the list in when it is built and out when
// it applies.
//
// Used on the user-interface thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/KaMap.h"
#include "widgets/FontStyle.h"
#include "widgets/GridRows.h"
#include "widgets/KaGridStatic.h"
#include "widgets/KaHeaderObj.h"
#include "widgets/KaMapGrid.h"

template <typename K, typename V>
class WorkingList {
 public:
  // The texts of an entry's cells, one per column.
  using Texts = std::function<std::vector<std::string>(const K& key, const V& value)>;

  WorkingList(const std::vector<std::string>& titles, Texts texts)
      : texts_(std::move(texts)),
        columnCount_(titles.size()),
        adaptor_(
            map_, rows_, [this](const K& key, V& value) { return makeRow(key, value); },
            [this](KaGridRow& row, V& value) { update(row, value); },
            [this](const K& key) { return rowOf(key); }) {
    for (const std::string& t : titles) columns_.add(t, 100);
    rows_.sortOnClicks(columns_);
  }
  WorkingList(const WorkingList&) = delete;
  WorkingList& operator=(const WorkingList&) = delete;

  KaMap<K, V>& map() { return map_; }
  GridRows& rows() { return rows_; }
  KaHeaderObj& columns() { return columns_; }
  KaMapGrid<K, V>& adaptor() { return adaptor_; }

  // The columns share the grid's width (the last one a pixel less, inside the border).
  void fitColumns(int width) {
    const int n = columns_.count();
    for (int i = 0; i < n; ++i) columns_.setWidth(i, width / n - (i == n - 1 ? 1 : 0));
  }

  // Rows in step with the map.
  void sync() { adaptor_.sync(); }

  // The row number of an entry: the same for a key for the whole life of the list.
  uint32_t rowOf(const K& key) {
    auto [it, fresh] = ids_.emplace(key, next_);
    if (fresh) keys_.emplace(next_++, key);
    return it->second;
  }
  std::optional<K> keyOfRow(uint32_t row) const {
    auto it = keys_.find(row);
    if (it == keys_.end()) return std::nullopt;
    return it->second;
  }

  std::vector<std::pair<K, V>> entries() {
    return map_.with([](auto& items) { return std::vector<std::pair<K, V>>(items.begin(), items.end()); });
  }
  bool contains(const K& key) {
    return map_.with([&](auto& items) { return items.count(key) != 0; });
  }
  std::optional<V> valueOf(const K& key) {
    V value;
    if (!map_.get(key, value)) return std::nullopt;
    return value;
  }
  // Every entry goes, one by one, each telling the grid.
  void clear() {
    for (auto& [key, value] : entries()) map_.erase(key);
  }
  // The list becomes exactly these entries.
  void assign(const std::vector<std::pair<K, V>>& items) {
    clear();
    for (const auto& [key, value] : items) map_.insert(key, value);
  }

  // Select this entry's row once the rows are in step.
  void selectLater(const K& key) { selectRow_ = rowOf(key); }
  // The index of the row to select now (after sync), or -1; once.
  int takeSelection() {
    const uint32_t row = std::exchange(selectRow_, 0u);
    return row ? rows_.indexOf(row) : -1;
  }

 private:
  std::unique_ptr<KaGridRow> makeRow(const K& key, V& value) {
    auto row = std::make_unique<KaGridRow>();
    // One cell for each column, shown or hidden.
    for (size_t i = 0; i < columnCount_; ++i) row->attachCell(std::make_unique<KaGridStatic>(""));
    row->setFont(FontStyle{"arial", 10, 400});
    // A row made after the user moved or hid columns shows its cells under them.
    row->setColumnModel(&columns_);
    return row;
  }
  void update(KaGridRow& row, V& value) {
    const std::optional<K> key = keyOfRow(row.key());
    if (!key) return;
    // texts[i] is column i's, wherever the user moved it.
    const std::vector<std::string> texts = texts_(*key, value);
    for (size_t i = 0; i < texts.size(); ++i) {
      if (row.cellText(static_cast<int>(i)) != texts[i]) row.setCellText(static_cast<int>(i), texts[i].c_str());
    }
  }

  Texts texts_;
  size_t columnCount_;
  KaMap<K, V> map_;
  KaHeaderObj columns_;  // before the rows, which follow it while they last
  GridRows rows_;
  std::map<K, uint32_t> ids_;
  std::map<uint32_t, K> keys_;
  uint32_t next_ = 1;
  uint32_t selectRow_ = 0;
  KaMapGrid<K, V> adaptor_;
};
