// Gates and the guarded queue: nesting and ownership of MutexGate, mutual exclusion,
// SemaphoreGate's blocking waits and unit counts; the blocking pop and order of both
// queues (GRDeque, SlimQueue).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "foundation/GRDeque.h"
#include "foundation/MutexGate.h"
#include "foundation/SemaphoreGate.h"
#include "foundation/SlimQueue.h"
#include "tests/support/GateContention.h"
#include "tests/support/TestWait.h"

using namespace std::chrono_literals;

// ---- MutexGate ----

TEST(MutexGateTest, NestedLockIsReleasedOnlyByTheLastUnlock) {
  MutexGate gate;
  ASSERT_TRUE(gate.lock());
  ASSERT_TRUE(gate.lock());
  EXPECT_EQ(gate.depth(), 2);

  std::atomic<bool> taken{false};
  std::thread other([&] {
    gate.lock();
    taken = true;
    gate.unlock();
  });

  gate.unlock();
  EXPECT_TRUE(gate.held_by_me());
  EXPECT_EQ(gate.depth(), 1);
  settle();
  EXPECT_FALSE(taken);

  gate.unlock();
  other.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(gate.owner(), 0u);
  EXPECT_EQ(gate.depth(), 0);
}

TEST(MutexGateTest, UnlockByAnotherThreadChangesNothing) {
  MutexGate gate;
  gate.lock();
  const uint32_t me = gate.owner();
  std::thread([&] {
    gate.unlock();
    gate.unlock();
  }).join();
  EXPECT_EQ(gate.owner(), me);
  EXPECT_EQ(gate.depth(), 1);

  std::atomic<bool> taken{false};
  std::thread other([&] {
    gate.lock();
    taken = true;
    gate.unlock();
  });
  settle();
  EXPECT_FALSE(taken);
  gate.unlock();
  other.join();
  EXPECT_TRUE(taken);
}

TEST(MutexGateTest, UnlockOfAFreeGateChangesNothing) {
  MutexGate gate;
  gate.unlock();  // never used: nothing to release
  gate.lock();
  gate.unlock();
  gate.unlock();  // one too many
  EXPECT_EQ(gate.owner(), 0u);
  EXPECT_EQ(gate.depth(), 0);
  gate.lock();
  EXPECT_EQ(gate.depth(), 1);
  gate.unlock();
}

TEST(MutexGateTest, ExcludesOtherThreadsUnderContention) {
  MutexGate gate;
  const GateContention got = contendFor(gate, 4, 20000);
  EXPECT_EQ(got.counted, 4L * 20000);
  EXPECT_EQ(got.overlaps, 0);
}

// ---- SemaphoreGate ----

TEST(SemaphoreGateTest, WaitBlocksUntilASignal) {
  SemaphoreGate units;
  std::atomic<bool> through{false};
  std::thread waiter([&] {
    EXPECT_EQ(units.wait(), 0);
    through = true;
  });
  settle();
  EXPECT_FALSE(through);
  EXPECT_NE(units.signal(), 0);
  waiter.join();
  EXPECT_TRUE(through);
  EXPECT_EQ(units.count(), 0);
}

TEST(SemaphoreGateTest, SignalAndWaitCountUnits) {
  SemaphoreGate units(1);
  EXPECT_NE(units.signal(3), 0);
  EXPECT_EQ(units.count(), 4);
  EXPECT_EQ(units.wait(2), 0);
  EXPECT_EQ(units.wait_n(1), 0);
  EXPECT_EQ(units.count(), 1);

  // Two more than are there: the waiter gets the one and blocks for the second.
  std::atomic<bool> through{false};
  std::thread waiter([&] {
    EXPECT_EQ(units.wait(2), 0);
    through = true;
  });
  settle();
  EXPECT_FALSE(through);
  units.signal();
  waiter.join();
  EXPECT_TRUE(through);
  EXPECT_EQ(units.count(), 0);
}

TEST(SemaphoreGateTest, EveryUnitSignalledIsWaitedForExactlyOnce) {
  SemaphoreGate units;
  constexpr int kUnits = 5000;
  std::thread producer([&] {
    for (int i = 0; i < kUnits; ++i) units.signal();
  });
  for (int i = 0; i < kUnits; ++i) ASSERT_EQ(units.wait(), 0);
  producer.join();
  EXPECT_EQ(units.count(), 0);
}

// ---- GRDeque and SlimQueue ----

template <typename Queue>
class BlockingQueueTest : public ::testing::Test {};
using BlockingQueues = ::testing::Types<GRDeque<int>, SlimQueue<int>>;
TYPED_TEST_SUITE(BlockingQueueTest, BlockingQueues);

TYPED_TEST(BlockingQueueTest, PopOnAnEmptyQueueBlocksUntilAPush) {
  TypeParam queue;
  std::atomic<int> got{-1};
  std::thread consumer([&] {
    int v = 0;
    EXPECT_EQ(queue.pop_front(v), 1);
    got = v;
  });
  settle();
  EXPECT_EQ(got, -1);
  queue.push_back(42);
  consumer.join();
  EXPECT_EQ(got, 42);
  EXPECT_TRUE(queue.empty());
}

TYPED_TEST(BlockingQueueTest, ItemsComeOutInTheOrderTheyWentIn) {
  TypeParam queue;
  constexpr int kItems = 20000;
  std::thread producer([&] {
    for (int i = 0; i < kItems; ++i) queue.push_back(i);
  });
  int out_of_order = 0;
  for (int i = 0; i < kItems; ++i) {
    int v = -1;
    queue.pop_front(v);
    if (v != i) ++out_of_order;
  }
  producer.join();
  EXPECT_EQ(out_of_order, 0);
  EXPECT_TRUE(queue.empty());
}

TEST(GRDequeTest, ListOperationsKeepTheBlockingCountMatched) {
  GRDeque<int> queue;
  for (int i = 0; i < 4; ++i) queue.push_back(i);
  EXPECT_TRUE(queue.erase_at(1));
  EXPECT_FALSE(queue.erase_at(3));
  int v = -1;
  EXPECT_TRUE(queue.try_pop_front(v));
  EXPECT_EQ(v, 0);
  queue.clear();
  EXPECT_FALSE(queue.try_pop_front(v));

  // With stale units a pop would return at once on an empty queue instead of waiting.
  std::atomic<int> got{-1};
  std::thread consumer([&] {
    int item = 0;
    queue.pop_front(item);
    got = item;
  });
  settle();
  EXPECT_EQ(got, -1);
  queue.push_back(7);
  consumer.join();
  EXPECT_EQ(got, 7);
}

TEST(GRDequeTest, MoreItemsThanTheSemaphoreCanCountStillAllPop) {
  // The semaphore stops at 0xFFFF units; every item past that must still come out
  // of a blocking pop instead of leaving the consumer asleep with items queued.
  GRDeque<int> queue;
  const int n = 0xFFFF + 1000;
  for (int i = 0; i < n; ++i) queue.push_back(i);
  std::atomic<int> popped{0};
  std::thread consumer([&] {
    int v = 0;
    for (int i = 0; i < n; ++i) {
      queue.pop_front(v);
      if (v == i) ++popped;
    }
  });
  consumer.join();
  EXPECT_EQ(popped, n);
  EXPECT_TRUE(queue.empty());
}
