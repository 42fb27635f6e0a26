// KaVector and KaMap: their notifications, what an observer can read from inside
// one, and that the container's gate is held while it does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/KaMap.h"
#include "foundation/KaVector.h"
#include "foundation/MsgArgs.h"
#include "foundation/Observers.h"

namespace {

using Names = KaVector<std::string>;
using Table = KaMap<int, std::string>;

void* pointer_arg(MsgArgs* args, uint16_t i) {
  const MsgArg* a = args ? args->at(i) : nullptr;
  return a ? a->as_pointer() : nullptr;
}

// Reads what a vector notification points at.
struct VectorWatcher {
  Names* names;
  std::vector<std::string> seen;  // "element/size/gate held"
  int on_change(MsgArgs* args) {
    auto* element = static_cast<std::string*>(pointer_arg(args, 0));
    auto* items = static_cast<Names::Container*>(pointer_arg(args, 1));
    if (!element || !items) {
      seen.push_back("missing arguments");
      return 0;
    }
    seen.push_back(*element + "/" + std::to_string(items->size()) + "/" +
                   (names->gate().held_by_me() ? "held" : "free"));
    return 0;
  }
};

// Reads the current entry of a map notification.
struct MapWatcher {
  Table* table;
  std::vector<std::string> seen;  // "key=value/size/gate held"
  int on_change(MsgArgs* args) {
    auto* items = static_cast<Table::Container*>(pointer_arg(args, 0));
    Table::Entry* entry = table->current();
    if (!items || !entry) {
      seen.push_back("missing current entry");
      return 0;
    }
    seen.push_back(std::to_string(entry->first) + "=" + entry->second + "/" + std::to_string(items->size()) +
                   "/" + (table->gate().held_by_me() ? "held" : "free"));
    return 0;
  }
};

}  // namespace

TEST(KaVectorTest, PushBackTellsTheNewElementAndTheVector) {
  Names names;
  VectorWatcher watcher{&names, {}};
  names.added().add(new Observer<VectorWatcher>(&watcher, &VectorWatcher::on_change));
  names.push_back("alpha");
  names.push_back("beta");
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"alpha/1/held", "beta/2/held"}));
  EXPECT_FALSE(names.gate().held_by_me());
}

TEST(KaVectorTest, EraseTellsTheDepartingElementBeforeItGoes) {
  Names names;
  VectorWatcher watcher{&names, {}};
  names.removing().add(new Observer<VectorWatcher>(&watcher, &VectorWatcher::on_change));
  names.push_back("alpha");
  names.push_back("beta");
  EXPECT_TRUE(names.erase_at(0));
  EXPECT_FALSE(names.erase_at(5));
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"alpha/2/held"}));
  EXPECT_EQ(names.size(), 1u);
  EXPECT_EQ(names.with([](Names::Container& c) { return c.front(); }), "beta");
}

TEST(KaMapTest, InsertOfANewKeyTellsTheNewEntry) {
  Table table;
  MapWatcher watcher{&table, {}};
  table.added().add(new Observer<MapWatcher>(&watcher, &MapWatcher::on_change));
  EXPECT_TRUE(table.insert(2, "two"));
  EXPECT_TRUE(table.insert(1, "one"));
  EXPECT_FALSE(table.insert(2, "deux"));  // existing key: kept, nobody told
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"2=two/1/held", "1=one/2/held"}));
  std::string value;
  EXPECT_TRUE(table.get(2, value));
  EXPECT_EQ(value, "two");
}

TEST(KaMapTest, EraseTellsTheDepartingEntryBeforeItGoes) {
  Table table;
  MapWatcher watcher{&table, {}};
  table.removing().add(new Observer<MapWatcher>(&watcher, &MapWatcher::on_change));
  table.insert(1, "one");
  table.insert(2, "two");
  EXPECT_TRUE(table.erase(1));
  EXPECT_FALSE(table.erase(7));
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"1=one/2/held"}));
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.current(), nullptr);  // never left pointing at an erased entry
  std::string value;
  EXPECT_FALSE(table.get(1, value));
}
