// Callback lists: growth, order and early stop, faulty callbacks, hold/release,
// removal, copies, re-entry from inside a notification and use from two threads.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CallbackNodes.h"
#include "foundation/MsgArgs.h"
#include "foundation/MsgCB.h"
#include "foundation/Observers.h"
#include "net/Ka_Router.h"

namespace {

using Log = std::vector<std::string>;

// Records "name:fire" or "name:poke" and answers with a chosen result.
struct Probe {
  Log* log;
  std::string name;
  int result = 0;
  int on_msg(MsgArgs* args) {
    log->push_back(name + (args ? ":fire" : ":poke"));
    return result;
  }
  int on_throw(MsgArgs*) { throw std::runtime_error("faulty observer"); }
  int on_throw_other(MsgArgs*) { throw 42; }
};

Observer<Probe>* observe(Probe& p) { return new Observer<Probe>(&p, &Probe::on_msg); }

// A callback that counts its own destruction.
struct Counted : Callback {
  explicit Counted(int* gone, void* object = nullptr) : gone_(gone), object_(object) {}
  ~Counted() override { ++*gone_; }
  int fire(MsgArgs*) override { return 0; }
  int poke() override { return 0; }
  void* target() const override { return object_; }
  int* gone_;
  void* object_;
};

int ignore_poke(Callback*) { return 0; }

}  // namespace

// ---- growth ----

TEST(MsgCBTest, ArrayGrowsOnlyAtTheListedAdds) {
  // add number -> capacity after it; every other add keeps the capacity.
  const std::map<int, int> grows = {{1, 3},   {3, 6},   {6, 9},   {9, 12},
                                    {12, 15}, {15, 18}, {18, 22}, {22, 27}};
  MsgCB list;
  int capacity = list.capacity();
  EXPECT_EQ(capacity, 0);
  for (int n = 1; n <= 26; ++n) {  // add 27 is the next to grow
    ASSERT_NE(list.add_poke_node(&ignore_poke), nullptr);
    auto it = grows.find(n);
    int expected = it == grows.end() ? capacity : it->second;
    EXPECT_EQ(list.capacity(), expected) << "after add " << n;
    capacity = list.capacity();
  }
  EXPECT_EQ(list.count(), 26);
}

TEST(MsgCBTest, ListThatCannotGrowRefusesAndLeavesTheCallbackToTheCaller) {
  // The array size is 16 bits: the list stops short of it instead of wrapping.
  MsgCB list;
  int added = 0;
  while (list.add_poke_node(&ignore_poke)) ++added;
  EXPECT_EQ(added, list.count());
  EXPECT_LT(list.count(), list.capacity());
  EXPECT_EQ(list.capacity(), 0xFFFF);

  int gone = 0;
  auto* extra = new Counted(&gone);
  EXPECT_EQ(list.add(extra), nullptr);
  EXPECT_EQ(gone, 0);
  delete extra;
}

// ---- notification order and results ----

TEST(MsgCBTest, FirstNonZeroResultEndsTheNotification) {
  Log log;
  Probe a{&log, "A"}, b{&log, "B", 5}, c{&log, "C"};
  MsgCB list;
  list.add(observe(a));
  list.add(observe(b));
  list.add(observe(c));
  MsgArgs args;
  EXPECT_EQ(list.fire(&args), 5);
  EXPECT_EQ(log, (Log{"A:fire", "B:fire"}));
  log.clear();
  EXPECT_EQ(list.poke(), 5);
  EXPECT_EQ(log, (Log{"A:poke", "B:poke"}));
}

TEST(MsgCBTest, EmptyListDeliversNothingAndReturnsZero) {
  MsgCB list;
  MsgArgs args;
  EXPECT_EQ(list.fire(&args), 0);
  EXPECT_EQ(list.poke(), 0);
  list.hold();
  list.fire(&args);
  EXPECT_FALSE(list.pending());  // nothing to deliver, so nothing pending either
}

TEST(MsgCBTest, ThrowingCallbackDoesNotStopTheNext) {
  using Fn = int (Probe::*)(MsgArgs*);
  for (Fn thrower : {&Probe::on_throw, &Probe::on_throw_other}) {
    Log log;
    Probe bad{&log, "bad"}, next{&log, "next", 7};
    MsgCB list;
    list.add(new Observer<Probe>(&bad, thrower));
    list.add(observe(next));
    MsgArgs args;
    EXPECT_EQ(list.fire(&args), 7);
    EXPECT_EQ(list.poke(), 7);
    EXPECT_EQ(log, (Log{"next:fire", "next:poke"}));
  }
}

// ---- hold and release ----

TEST(MsgCBTest, HeldNotificationsBecomeOnePokeOnTheLastRelease) {
  Log log;
  Probe p{&log, "P"};
  MsgCB list;
  list.add(observe(p));
  MsgArgs args;
  list.hold();
  list.hold();
  EXPECT_EQ(list.fire(&args), 0);
  EXPECT_EQ(list.fire(&args), 0);
  EXPECT_TRUE(list.pending());
  list.release();
  EXPECT_TRUE(log.empty());
  list.release();
  EXPECT_EQ(log, (Log{"P:poke"}));
  EXPECT_FALSE(list.pending());
  EXPECT_EQ(list.hold_count(), 0);
  list.release();  // already released: nothing more
  EXPECT_EQ(log.size(), 1u);
}

TEST(MsgCBTest, ReleaseWithArgumentsDeliversOneFireWithThem) {
  struct Last {
    int calls = 0;
    int value = -99;
    int on_msg(MsgArgs* a) {
      ++calls;
      value = a && a->at(0) ? a->at(0)->as_int() : -1;
      return 0;
    }
  } last;
  MsgCB list;
  list.add(new Observer<Last>(&last, &Last::on_msg));
  MsgArgs first, second, final_args;
  first.add_int(1);
  second.add_int(2);
  final_args.add_int(3);
  list.hold();
  list.fire(&first);
  list.fire(&second);
  list.release(&final_args);
  EXPECT_EQ(last.calls, 1);
  EXPECT_EQ(last.value, 3);
}

TEST(MsgCBTest, ReleaseWithoutPendingNotificationDeliversNothing) {
  Log log;
  Probe p{&log, "P"};
  MsgCB list;
  list.add(observe(p));
  list.hold();
  MsgArgs args;
  list.fire(&args);
  list.hold();  // a new hold forgets what was pending
  list.release();
  list.release();
  EXPECT_TRUE(log.empty());
}

// ---- removal and lookup ----

TEST(MsgCBTest, RemoveByTargetTakesOnlyTheFirstBoundToIt) {
  Log log;
  Probe x{&log, "X"}, y{&log, "Y"};
  MsgCB list;
  Callback* a = list.add(observe(x));
  Callback* b = list.add(observe(y));
  Callback* c = list.add(observe(x));
  EXPECT_EQ(list.remove_by_target(&x), a);
  delete a;
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.find_by_target(&y), b);
  EXPECT_EQ(list.find_by_target(&x), c);
  EXPECT_EQ(list.count(), 2);  // find leaves it in place
  list.poke();
  EXPECT_EQ(log, (Log{"Y:poke", "X:poke"}));
}

TEST(MsgCBTest, RemoveNeedsContextAndTargetToMatch) {
  Log log;
  Probe x{&log, "X"};
  int owner = 0, other = 0;
  MsgCB list(&owner);
  Callback* a = list.add(observe(x));
  EXPECT_EQ(a->context(), &owner);
  EXPECT_EQ(list.remove(&other, &x), nullptr);
  EXPECT_EQ(list.remove(&owner, &x), a);
  delete a;
  EXPECT_TRUE(list.empty());
}

TEST(MsgCBTest, NullArgumentsDoNothing) {
  MsgCB list;
  EXPECT_EQ(list.add(nullptr), nullptr);
  EXPECT_EQ(list.add_node(nullptr, nullptr), nullptr);
  EXPECT_EQ(list.add_poke_node(nullptr), nullptr);
  EXPECT_EQ(list.add_trigger(nullptr), nullptr);
  EXPECT_EQ(list.add_trigger(&list), nullptr);  // a list never triggers itself
  EXPECT_EQ(list.remove_by_target(nullptr), nullptr);
  EXPECT_EQ(list.remove(nullptr, nullptr), nullptr);
  EXPECT_EQ(list.find_by_target(nullptr), nullptr);
  EXPECT_TRUE(list.empty());
}

// ---- ownership ----

TEST(MsgCBTest, ClearAndDestructionDestroyEachCallbackOnce) {
  int gone = 0;
  {
    MsgCB list;
    list.add(new Counted(&gone));
    list.add(new Counted(&gone));
    list.clear();
    EXPECT_EQ(gone, 2);
    EXPECT_TRUE(list.empty());
    list.add(new Counted(&gone));
  }
  EXPECT_EQ(gone, 3);
}

TEST(MsgCBTest, CopyIsNonOwningAndSharesTheCallbacks) {
  int gone = 0;
  Log log;
  Probe p{&log, "P"};
  int owner = 0;
  MsgCB original(&owner);
  original.add(new Counted(&gone));
  original.add(observe(p));
  original.hold();
  {
    MsgCB copy(original);
    EXPECT_FALSE(copy.owning());
    EXPECT_EQ(copy.owner(), &owner);
    EXPECT_EQ(copy.hold_count(), 1);
    EXPECT_EQ(copy.count(), 2);
    copy.release();
    copy.poke();
    EXPECT_EQ(log, (Log{"P:poke"}));

    MsgCB assigned;
    assigned.add(new Counted(&gone));  // owned by assigned: destroyed when replaced
    assigned = original;
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(assigned.owning());
    EXPECT_EQ(assigned.find_by_target(&p), original.find_by_target(&p));
  }
  EXPECT_EQ(gone, 1);  // the copies went without taking the callbacks with them
  EXPECT_TRUE(original.owning());
}

TEST(MsgCBTest, ListBeingDestroyedRefusesNewCallbacks) {
  // A callback whose destructor reaches back into its dying list: what it adds
  // is refused (and stays its own) rather than lost with the freed array.
  struct Reacher : Callback {
    MsgCB* list;
    Callback** added;
    Reacher(MsgCB* l, Callback** a) : list(l), added(a) {}
    ~Reacher() override {
      auto* late = new CPokeNode(&ignore_poke);
      *added = list->add(late);
      if (!*added) delete late;
    }
    int fire(MsgArgs*) override { return 0; }
    int poke() override { return 0; }
  };
  Callback* added = reinterpret_cast<Callback*>(&added);
  auto* list = new MsgCB;
  list->add(new Reacher(list, &added));
  delete list;
  EXPECT_EQ(added, nullptr);
}

// ---- re-entry ----

TEST(MsgCBTest, CallbackMayFireItsOwnListFromInside) {
  struct Recurser {
    MsgCB* list = nullptr;
    int depth = 0;
    int calls = 0;
    int on_msg(MsgArgs* args) {
      ++calls;
      if (depth < 3) {
        ++depth;
        list->fire(args);
        --depth;
      }
      return 0;
    }
  } r;
  Log log;
  Probe after{&log, "after"};
  MsgCB list;
  r.list = &list;
  list.add(new Observer<Recurser>(&r, &Recurser::on_msg));
  list.add(observe(after));
  MsgArgs args;
  EXPECT_EQ(list.fire(&args), 0);
  EXPECT_EQ(r.calls, 4);
  EXPECT_EQ(log.size(), 4u);  // every level reached the second callback
}

TEST(MsgCBTest, CallbackMayChangeItsListWhileItRuns) {
  // The first callback grows the array under the running notification and then
  // takes itself out; the rest of the list is still reached, each once.
  struct Changer {
    MsgCB* list = nullptr;
    Log* log = nullptr;
    std::vector<Probe>* extra = nullptr;
    int on_msg(MsgArgs*) {
      for (auto& p : *extra) list->add(observe(p));
      delete list->remove_by_target(this);  // this object outlives the callback
      return 0;
    }
  } changer;
  Log log;
  Probe second{&log, "second"};
  std::vector<Probe> extra;
  for (int i = 0; i < 20; ++i) extra.push_back(Probe{&log, "extra"});
  MsgCB list;
  changer.list = &list;
  changer.log = &log;
  changer.extra = &extra;
  list.add(new Observer<Changer>(&changer, &Changer::on_msg));
  list.add(observe(second));
  list.poke();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "second:poke");
  EXPECT_EQ(log.size(), 21u);
  EXPECT_EQ(list.count(), 21);
}

// ---- observers ----

namespace {

struct Target {
  int args[5] = {};
  int calls = 0;
  int answer = 0;
  void* dc = reinterpret_cast<void*>(1);
  KaRect rect{1, 1, 1, 1};
  KaRect* rect_at = nullptr;
  int* queue = nullptr;
  void* ptrs[3] = {};

  int on_win(int a, int b, int c, int d) {
    int in[] = {a, b, c, d};
    std::copy(in, in + 4, args);
    ++calls;
    return answer;
  }
  void on_poke() { ++calls; }
  void on_paint(void* d, KaRect* r) {
    dc = d;
    rect_at = r;
    if (r) rect = *r;
    ++calls;
  }
  void on_queue(int* q) {
    queue = q;
    ++calls;
  }
  int on_send(uint16_t a, void* p, void* q, uint16_t b, void* r) {
    args[0] = a;
    args[1] = b;
    ptrs[0] = p;
    ptrs[1] = q;
    ptrs[2] = r;
    ++calls;
    return 33;
  }
  int16_t on_factory(void* slot, void* address) {
    ptrs[0] = slot;
    ptrs[1] = address;
    ++calls;
    return 44;
  }
};

}  // namespace

TEST(ObserversTest, BuildingWithoutTargetOrFunctionThrows) {
  Target t;
  int queue = 0;
  using E = Callback::InvalidArguments;
  EXPECT_THROW(Observer<Probe>(nullptr, &Probe::on_msg), E);
  EXPECT_THROW(PokeObserver<Target>(nullptr, &Target::on_poke), E);
  EXPECT_THROW(WinObserver<Target>(nullptr, &Target::on_win), E);
  EXPECT_THROW(PaintObserver<Target>(nullptr, &Target::on_paint), E);
  EXPECT_THROW((UDPPacketObserver<Target, int>(nullptr, &Target::on_queue, &queue)), E);
  EXPECT_THROW(HandlerReqSendObserver<Target>(nullptr, &Target::on_send), E);
  EXPECT_THROW(HandlerFactoryObserver<Target>(nullptr, &Target::on_factory), E);
  EXPECT_THROW(WinObserver<Target>(&t, nullptr), E);
  EXPECT_THROW(MsgTriggerNode(nullptr), E);
  EXPECT_THROW(CNode(&t, nullptr), E);
  EXPECT_THROW(CPokeNode(nullptr), E);
}

TEST(ObserversTest, ObserverPassesTheListAndReturnsItsResult) {
  Log log;
  Probe p{&log, "P", 12};
  Observer<Probe> o(&p, &Probe::on_msg);
  MsgArgs args;
  EXPECT_EQ(o.fire(&args), 12);
  EXPECT_EQ(o.poke(), 12);
  EXPECT_EQ(log, (Log{"P:fire", "P:poke"}));
  EXPECT_EQ(o.target(), &p);
}

TEST(ObserversTest, RouterObserverResultsAreSixteenBits) {
  EXPECT_EQ(ObserverResult<Ka_Router>::apply(0x12345), 0x2345);
  EXPECT_EQ(ObserverResult<Ka_Router>::apply(0x18000), -32768);
  EXPECT_EQ(ObserverResult<Probe>::apply(0x12345), 0x12345);
}

TEST(ObserversTest, PokeObserverTreatsFireAsPokeAndLetsTheNextRun) {
  Target t;
  int after = 0;
  MsgCB list;
  list.add(new PokeObserver<Target>(&t, &Target::on_poke));
  list.add(new CPokeNode([](Callback* n) { return 1; }));
  list.add_node(&after, [](void*, void* w, MsgArgs*) { return ++*static_cast<int*>(w); });
  MsgArgs args;
  EXPECT_EQ(list.fire(&args), 1);
  EXPECT_EQ(list.poke(), 1);
  EXPECT_EQ(t.calls, 2);
  EXPECT_EQ(after, 0);  // the poke node answered first
}

TEST(ObserversTest, WinObserverPassesMinusOneForMissingValues) {
  Target t;
  t.answer = 3;
  WinObserver<Target> w(&t, &Target::on_win);
  MsgArgs two;
  two.add_int(100).add_int(0x0100);
  EXPECT_EQ(w.fire(&two), 3);
  EXPECT_EQ(std::vector<int>(t.args, t.args + 4), (std::vector<int>{100, 0x0100, -1, -1}));
  EXPECT_EQ(w.fire(nullptr), 3);
  EXPECT_EQ(std::vector<int>(t.args, t.args + 4), (std::vector<int>{-1, -1, -1, -1}));
}

TEST(ObserversTest, WinObserverStoresItsResultThroughTheFifthElement) {
  Target t;
  t.answer = 77;
  WinObserver<Target> w(&t, &Target::on_win);
  int32_t result = 0;
  MsgArgs full;
  full.add_int(1).add_int(2).add_int(3).add_int(4).add_pointer(&result);
  EXPECT_EQ(w.fire(&full), 77);
  EXPECT_EQ(result, 77);
  EXPECT_EQ(std::vector<int>(t.args, t.args + 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(w.poke(), 77);
  EXPECT_EQ(std::vector<int>(t.args, t.args + 4), (std::vector<int>{0, 0, 0, 0}));
}

TEST(ObserversTest, PaintObserverReadsTheDeviceContextAndRectangle) {
  Target t;
  PaintObserver<Target> p(&t, &Target::on_paint);
  void* dc = reinterpret_cast<void*>(0x5150);
  KaRect area{10, 20, 30, 40};
  MsgArgs args;
  args.add_pointer(&dc).add_pointer(&area);
  EXPECT_EQ(p.fire(&args), 0);
  EXPECT_EQ(t.dc, dc);
  EXPECT_EQ(t.rect_at, &area);

  MsgArgs none;
  p.fire(&none);
  EXPECT_EQ(t.dc, nullptr);
  EXPECT_EQ(t.rect_at, nullptr);

  p.poke();
  EXPECT_EQ(t.dc, nullptr);
  ASSERT_NE(t.rect_at, nullptr);
  EXPECT_EQ((std::vector<int>{t.rect.left, t.rect.top, t.rect.right, t.rect.bottom}),
            (std::vector<int>{0, 0, 0, 0}));
}

TEST(ObserversTest, UdpPacketObserverHandsOverItsQueue) {
  Target t;
  int queue = 0;
  UDPPacketObserver<Target, int> u(&t, &Target::on_queue, &queue);
  MsgArgs args;
  EXPECT_EQ(u.fire(&args), 0);
  EXPECT_EQ(t.queue, &queue);
  t.queue = nullptr;
  u.poke();
  EXPECT_EQ(t.queue, &queue);
  EXPECT_EQ(u.target(), &t);
}

TEST(ObserversTest, HandlerReqSendObserverUnpacksSixteenBitsAndPointers) {
  Target t;
  HandlerReqSendObserver<Target> h(&t, &Target::on_send);
  int a = 0, b = 0, c = 0;
  MsgArgs args;
  args.add_int(0x12345).add_pointer(&a).add_pointer(&b).add_int(0x10009).add_pointer(&c);
  EXPECT_EQ(h.fire(&args), 0);
  EXPECT_EQ(t.args[0], 0x2345);
  EXPECT_EQ(t.args[1], 9);
  EXPECT_EQ(t.ptrs[0], &a);
  EXPECT_EQ(t.ptrs[1], &b);
  EXPECT_EQ(t.ptrs[2], &c);
  h.poke();
  EXPECT_EQ(t.args[0], 0);
  EXPECT_EQ(t.ptrs[2], nullptr);
}

TEST(ObserversTest, HandlerFactoryObserverPassesWholePointersAndNullForMissing) {
  Target t;
  HandlerFactoryObserver<Target> h(&t, &Target::on_factory);
  // Above 4 GiB on a 64-bit build: a pointer read as an int would lose its top half.
  void* const high = reinterpret_cast<void*>(static_cast<uintptr_t>(0x12345678u) << (sizeof(void*) > 4 ? 8 : 0));
  MsgArgs one;
  one.add_pointer(high);
  EXPECT_EQ(h.fire(&one), 0);
  EXPECT_EQ(t.ptrs[0], high);
  EXPECT_EQ(t.ptrs[1], nullptr);
  h.poke();
  EXPECT_EQ(t.ptrs[0], nullptr);
  EXPECT_EQ(t.calls, 2);
}

// ---- nodes ----

TEST(CallbackNodesTest, NodeGetsContextWindowAndArguments) {
  struct Seen {
    void* context;
    void* window;
    MsgArgs* args;
  };
  static Seen seen;
  int owner = 0, window = 0;
  MsgCB list(&owner);
  Callback* node = list.add_node(&window, [](void* c, void* w, MsgArgs* a) {
    seen = {c, w, a};
    return 0;
  });
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->target(), &window);
  MsgArgs args;
  list.fire(&args);
  EXPECT_EQ(seen.context, &owner);
  EXPECT_EQ(seen.window, &window);
  EXPECT_EQ(seen.args, &args);
  list.poke();
  EXPECT_EQ(seen.args, nullptr);
}

TEST(CallbackNodesTest, PokeNodeIsHandedItself) {
  static Callback* seen = nullptr;
  MsgCB list;
  Callback* node = list.add_poke_node([](Callback* n) {
    seen = n;
    return 0;
  });
  MsgArgs args;
  list.fire(&args);
  EXPECT_EQ(seen, node);
  EXPECT_EQ(node->target(), nullptr);
}

TEST(CallbackNodesTest, TriggerForwardsFireAndPokeToItsList) {
  Log log;
  Probe p{&log, "P", 6};
  MsgCB source, chained;
  chained.add(observe(p));
  Callback* trigger = source.add_trigger(&chained);
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->target(), &chained);
  MsgArgs args;
  EXPECT_EQ(source.fire(&args), 6);
  EXPECT_EQ(source.poke(), 6);
  EXPECT_EQ(log, (Log{"P:fire", "P:poke"}));
}

TEST(CallbackNodesTest, CycleOfTriggersDeliversOnceInsteadOfRecursingForever) {
  Log log;
  Probe a{&log, "A"}, b{&log, "B"};
  MsgCB first, second;
  first.add(observe(a));
  first.add_trigger(&second);
  second.add(observe(b));
  second.add_trigger(&first);
  EXPECT_EQ(first.poke(), 0);
  EXPECT_EQ(log, (Log{"A:poke", "B:poke", "A:poke"}));
}

// ---- two threads ----

TEST(MsgCBConcurrencyTest, AddingWhileAnotherThreadFiresKeepsTheList) {
  struct Tally {
    std::atomic<int> hits{0};
    int on_msg(MsgArgs*) {
      hits.fetch_add(1, std::memory_order_relaxed);
      return 0;
    }
  };
  constexpr int kAdds = 1500;
  std::vector<Tally> tallies(kAdds);
  MsgCB list;
  std::atomic<bool> done{false};
  std::thread firer([&] {
    MsgArgs args;
    args.add_int(1).add_int(2).add_int(3);
    while (!done.load()) list.fire(&args);
  });
  std::thread adder([&] {
    for (auto& t : tallies) list.add(new Observer<Tally>(&t, &Tally::on_msg));
    done = true;
  });
  adder.join();
  firer.join();
  ASSERT_EQ(list.count(), kAdds);
  std::vector<int> before;
  for (auto& t : tallies) before.push_back(t.hits.load());
  list.poke();
  for (int i = 0; i < kAdds; ++i) EXPECT_EQ(tallies[i].hits.load(), before[i] + 1) << i;
  // Added in order: an earlier callback was reachable at least as long as a later one.
  for (int i = 1; i < kAdds; ++i) EXPECT_GE(before[i - 1], before[i]) << i;
}

TEST(MsgCBConcurrencyTest, TwoThreadsAddingAndFiringLoseNothing) {
  constexpr int kEach = 1000;
  std::atomic<int> calls{0};
  static std::atomic<int>* counter = nullptr;
  counter = &calls;
  MsgCB list;
  auto work = [&] {
    MsgArgs args;
    args.add_int(1);
    for (int i = 0; i < kEach; ++i) {
      list.add_poke_node([](Callback*) {
        counter->fetch_add(1, std::memory_order_relaxed);
        return 0;
      });
      if (i % 50 == 0) list.fire(&args);
    }
  };
  std::thread one(work), two(work);
  one.join();
  two.join();
  EXPECT_EQ(list.count(), 2 * kEach);
  int before = calls.load();
  list.poke();
  EXPECT_EQ(calls.load() - before, 2 * kEach);
}
