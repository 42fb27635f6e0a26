#pragma once
// Keeps a grid's rows in step with a guarded map of the engine: one row per entry,
// in map order, made by a row factory and refreshed by an updater. The map tells
// its additions and removals on the engine's threads; the adaptor only notes that
// the rows are stale and asks the view to come back on its own thread (onStale),
// where sync() brings the rows in line under the map's gate. The view also calls
// sync() on its refresh tick, so values the entries change without telling the
// map (names, statuses) reach the rows.
//
// A row is known by a 32-bit key: the map's own key when that is a number, else
// what the row-key function gives for it (the same number every time for a key).

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>

#include "foundation/KaMap.h"
#include "widgets/GridRows.h"

template <typename K, typename V>
class KaMapGrid {
 public:
  using Factory = std::function<std::unique_ptr<KaGridRow>(const K& key, V& value)>;
  using Updater = std::function<void(KaGridRow& row, V& value)>;
  using RowKey = std::function<uint32_t(const K& key)>;

  KaMapGrid(KaMap<K, V>& map, GridRows& rows, Factory factory, Updater updater, RowKey rowKey = {})
      : map_(map),
        rows_(rows),
        factory_(std::move(factory)),
        updater_(std::move(updater)),
        rowKey_(rowKey ? std::move(rowKey) : numberKey()) {
    map_.added().add_node(this, &KaMapGrid::onMapChanged);
    map_.removing().add_node(this, &KaMapGrid::onMapChanged);
  }
  ~KaMapGrid() {
    delete map_.added().remove_by_target(this);
    delete map_.removing().remove_by_target(this);
  }
  KaMapGrid(const KaMapGrid&) = delete;
  KaMapGrid& operator=(const KaMapGrid&) = delete;

  // On the view's thread: rows for new entries, none for removed ones, every row
  // refreshed from its entry (and, when the rows are sorted, in the sort's order).
  void sync() {
    map_.with([this](auto& items) {
      std::set<uint32_t> present;
      for (auto& [key, value] : items) present.insert(rowKey_(key));
      for (uint32_t key : rows_.keys()) {
        if (!present.count(key)) rows_.remove(key);
      }
      int index = 0;
      for (auto& [key, value] : items) {
        KaGridRow* row = rows_.rowOf(rowKey_(key));
        if (!row) {
          std::unique_ptr<KaGridRow> made = factory_(key, value);
          if (!made) continue;
          made->setKey(rowKey_(key));
          row = made.get();
          rows_.add(std::move(made), index);
        }
        updater_(*row, value);
        ++index;
      }
    });
    // A sorted grid puts new rows and changed texts in their places.
    rows_.keepSorted();
  }

  // Any thread: an entry came or went; the view should sync soon.
  std::function<void()> onStale;

 private:
  static RowKey numberKey() {
    if constexpr (std::is_convertible_v<K, uint32_t>) {
      return [](const K& key) { return static_cast<uint32_t>(key); };
    } else {
      return {};
    }
  }

  static int onMapChanged(void*, void* self, MsgArgs*) {
    auto* grid = static_cast<KaMapGrid*>(self);
    if (grid->onStale) grid->onStale();
    return 0;
  }

  KaMap<K, V>& map_;
  GridRows& rows_;
  Factory factory_;
  Updater updater_;
  RowKey rowKey_;
};
