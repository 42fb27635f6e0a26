// Keyed callback tables: a window's message map with its monitor and unhandled
// lists, and the toolkit's numbered slots.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CallbackMap.h"
#include "foundation/CallbackSlots.h"
#include "foundation/MsgArgs.h"
#include "foundation/Observers.h"

namespace {

// Remembers the [id, args] lists that the monitor and unhandled lists get.
struct Watcher {
  std::vector<int> ids;
  std::vector<MsgArgs*> args;
  int on_msg(MsgArgs* a) {
    ids.push_back(a->at(0)->as_int());
    args.push_back(static_cast<MsgArgs*>(a->at(1)->as_pointer()));
    return 0;
  }
};

struct Window {
  int answer = 0;
  int calls = 0;
  int on_message(int hwnd, int msg, int wparam, int lparam) {
    ++calls;
    return answer;
  }
};

struct Counted : Callback {
  Counted(int* gone, void* object) : gone_(gone), object_(object) {}
  ~Counted() override { ++*gone_; }
  int fire(MsgArgs*) override { return 0; }
  int poke() override { return 0; }
  void* target() const override { return object_; }
  int* gone_;
  void* object_;
};

MsgArgs window_message(int msg, int32_t* result) {
  MsgArgs args;
  args.add_int(0x1234).add_int(msg).add_int(0).add_int(0).add_pointer(result);
  return args;
}

}  // namespace

TEST(CallbackMapTest, UnregisteredIdGivesMinusOneAndGoesToTheUnhandledList) {
  int owner = 0;
  CallbackMap map(&owner);
  Watcher unhandled;
  map.unhandled().add(new Observer<Watcher>(&unhandled, &Watcher::on_msg));
  int32_t result = 0;
  MsgArgs args = window_message(0x0100, &result);
  EXPECT_EQ(map.dispatch(0x0100, &args), CallbackMap::kUnhandled);
  EXPECT_EQ(map.dispatch(0x0100, &args), -1);
  EXPECT_EQ(unhandled.ids, (std::vector<int>{0x0100, 0x0100}));
  EXPECT_EQ(unhandled.args[0], &args);
  EXPECT_EQ(map.find(0x0100), nullptr);  // dispatch never registers
}

TEST(CallbackMapTest, RegisteredIdGetsItsListsResult) {
  int owner = 0;
  CallbackMap map(&owner);
  Window w;
  w.answer = 9;
  Callback* cb = map.list_for(0x000F).add(new WinObserver<Window>(&w, &Window::on_message));
  EXPECT_EQ(cb->context(), &owner);
  Watcher unhandled;
  map.unhandled().add(new Observer<Watcher>(&unhandled, &Watcher::on_msg));

  int32_t result = 0;
  MsgArgs args = window_message(0x000F, &result);
  EXPECT_EQ(map.dispatch(0x000F, &args), 9);
  EXPECT_EQ(result, 9);
  EXPECT_EQ(map.dispatch(0x000F, nullptr), 9);  // no arguments: the list is poked
  EXPECT_EQ(w.calls, 2);
  EXPECT_TRUE(unhandled.ids.empty());
}

TEST(CallbackMapTest, MonitorSeesEveryDispatchFirst) {
  CallbackMap map;
  Watcher monitor;
  map.monitor().add(new Observer<Watcher>(&monitor, &Watcher::on_msg));
  Window w;
  map.list_for(1).add(new WinObserver<Window>(&w, &Window::on_message));
  MsgArgs args;
  map.dispatch(1, &args);
  map.dispatch(2, nullptr);
  EXPECT_EQ(monitor.ids, (std::vector<int>{1, 2}));
  EXPECT_EQ(monitor.args, (std::vector<MsgArgs*>{&args, nullptr}));
}

TEST(CallbackMapTest, ListForMakesTheEntryOnceAndSaysSo) {
  CallbackMap map;
  struct Added {
    std::vector<void*> maps;
    int on_msg(MsgArgs* a) {
      maps.push_back(a->at(0)->as_pointer());
      return 0;
    }
  } added;
  map.entry_added().add(new Observer<Added>(&added, &Added::on_msg));
  EXPECT_EQ(map.find(7), nullptr);
  MsgCB& first = map.list_for(7);
  MsgCB& again = map.list_for(7);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(map.find(7), &first);
  EXPECT_EQ(added.maps, (std::vector<void*>{&map}));
  for (uint32_t id = 100; id < 200; ++id) map.list_for(id);  // later entries leave the list in place
  EXPECT_EQ(map.find(7), &first);
  EXPECT_EQ(map.size(), 101u);
  EXPECT_EQ(added.maps.size(), 101u);
}

// ---- slots ----

TEST(CallbackSlotsTest, MoveTakesTheCallbackToAnotherSlot) {
  int owner = 0, x = 0, y = 0, gone = 0;
  CallbackSlots slots(&owner);
  Callback* cx = slots.add(new Counted(&gone, &x), 3);
  slots.add(new Counted(&gone, &y), 3);
  EXPECT_EQ(cx->context(), &owner);
  EXPECT_EQ(slots.move(&x, 8), cx);
  EXPECT_EQ(slots.find(3)->find_by_target(&x), nullptr);
  EXPECT_EQ(slots.find(8)->find_by_target(&x), cx);
  EXPECT_EQ(slots.move_by(&x, -2), cx);
  EXPECT_EQ(slots.find(6)->find_by_target(&x), cx);
  EXPECT_EQ(slots.find(8)->count(), 0);
  EXPECT_EQ(slots.move(&gone, 1), nullptr);  // bound in no slot
  EXPECT_EQ(slots.find(1), nullptr);
  EXPECT_EQ(gone, 0);
}

TEST(CallbackSlotsTest, FireAllGoesInSlotOrderOnlyWhileEnabled) {
  static std::vector<int> order;
  order.clear();
  CallbackSlots slots;
  int w5 = 5, w2 = 2, w9 = 9;
  auto note = [](void*, void* w, MsgArgs*) {
    order.push_back(*static_cast<int*>(w));
    return 1;  // handled: ends its own slot's list, not the others
  };
  slots.add_node(&w5, note, 5);
  slots.add_node(&w2, note, 2);
  slots.add_node(&w9, note, 9);
  slots.add_node(&w9, note, 9);
  MsgArgs args;
  slots.fire_all(&args);
  EXPECT_EQ(order, (std::vector<int>{2, 5, 9}));
  slots.set_enabled(false);
  slots.fire_all(&args);
  slots.poke_all();
  EXPECT_EQ(order.size(), 3u);
  slots.set_enabled(true);
  slots.poke_all();
  EXPECT_EQ(order.size(), 6u);
}

TEST(CallbackSlotsTest, RemoveTargetEverywhereDestroysOnlyItsCallbacks) {
  int x = 0, y = 0, gone = 0;
  CallbackSlots slots;
  slots.add(new Counted(&gone, &x), 1);
  slots.add(new Counted(&gone, &y), 1);
  slots.add(new Counted(&gone, &x), 1);
  slots.add(new Counted(&gone, &x), 4);
  EXPECT_EQ(slots.remove_target_everywhere(&x), 3);
  EXPECT_EQ(gone, 3);
  EXPECT_EQ(slots.find(1)->count(), 1);
  EXPECT_EQ(slots.find(4)->count(), 0);
  EXPECT_EQ(slots.remove_target_everywhere(nullptr), 0);
}
