// A thread that owns a window and waits (on a gate, a semaphore, a queue or the end
// of another thread) keeps answering messages that other threads send to it: the
// thread it waits for can SendMessage to it without a deadlock. The sends use a
// generous time-out so that a fault fails the test instead of hanging it.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "foundation/Callback.h"
#include "foundation/GRDeque.h"
#include "foundation/MsgArgs.h"
#include "foundation/MutexGate.h"
#include "foundation/SemaphoreGate.h"
#include "foundation/Thread.h"
#include "tests/support/GateContention.h"
#include "tests/support/TestWait.h"

namespace {

constexpr UINT kAsk = WM_APP + 1;
constexpr LRESULT kAnswer = 42;
constexpr UINT kSendTimeoutMs = 20000;

LRESULT CALLBACK answer_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kAsk) return kAnswer;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND make_window() {
  static const wchar_t* kClass = L"VantrellGateTestWindow";
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = answer_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    return RegisterClassW(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Runs block() on a new thread that owns a window, sends that window a message from
// this thread while block() waits, and shows it answered before release() lets
// block() return.
void expect_answered_while_blocked(const std::function<void()>& block, const std::function<void()>& release) {
  std::atomic<HWND> window{nullptr};
  std::atomic<bool> made{false};
  std::atomic<bool> through{false};
  std::thread owner([&] {
    HWND w = make_window();
    window = w;
    made = true;
    if (!w) return;
    block();
    through = true;
    DestroyWindow(w);
  });
  ASSERT_TRUE(eventually([&] { return made.load(); }));
  if (!window.load()) {
    release();
    owner.join();
    FAIL() << "no window";
  }
  Sleep(100);  // let the owner settle into its wait (either kind of wait must answer)

  DWORD_PTR result = 0;
  LRESULT sent = SendMessageTimeoutW(window.load(), kAsk, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &result);
  const bool blocked_when_answered = !through.load();
  release();
  owner.join();

  EXPECT_NE(sent, 0) << "the waiting thread did not answer";
  EXPECT_EQ(result, static_cast<DWORD_PTR>(kAnswer));
  EXPECT_TRUE(blocked_when_answered);
  EXPECT_TRUE(through);
}

// A thread body that waits until let go.
struct Gated : Callback {
  std::atomic<bool> go{false};
  int fire(MsgArgs*) override {
    while (!go) Sleep(1);
    return 0;
  }
  int poke() override { return fire(nullptr); }
};

}  // namespace

TEST(GateMessageTest, ThreadBlockedOnAMutexGateAnswersSentMessages) {
  MutexGate gate;
  gate.lock();
  expect_answered_while_blocked(
      [&] {
        gate.lock();
        gate.unlock();
      },
      [&] { gate.unlock(); });
}

TEST(GateMessageTest, ThreadBlockedOnASemaphoreGateAnswersSentMessages) {
  SemaphoreGate units;
  expect_answered_while_blocked([&] { units.wait(); }, [&] { units.signal(); });
  EXPECT_EQ(units.count(), 0);
}

TEST(GateMessageTest, ThreadBlockedOnAnEmptyQueueAnswersSentMessages) {
  GRDeque<int> queue;
  int got = 0;
  expect_answered_while_blocked([&] { queue.pop_front(got); }, [&] { queue.push_back(5); });
  EXPECT_EQ(got, 5);
}

TEST(GateMessageTest, ThreadJoiningAnotherAnswersSentMessages) {
  auto* body = new Gated;
  Thread worker(body);
  worker.start();
  expect_answered_while_blocked([&] { worker.join(); }, [&] { body->go = true; });
  EXPECT_FALSE(worker.has_thread());
}

// The gate is taken with atomic operations while it is free and waits on an event
// only when it is not: under heavy contention on the real API it still lets one
// thread in at a time and loses no wake (every thread gets through).
TEST(GateMessageTest, MutexGateExcludesOtherThreadsUnderContention) {
  MutexGate gate;
  // Now and then the one inside gives the others a turn, so that they wait.
  const GateContention got = contendFor(gate, 4, 5000, [](int round) {
    if (round % 64 == 0) Sleep(0);
  });
  EXPECT_EQ(got.counted, 4L * 5000);
  EXPECT_EQ(got.overlaps, 0);
}

// A thread ended from outside while it holds the gate leaves it to the next thread
// that wants it (as the system's mutex would be abandoned), instead of holding it
// for good.
TEST(GateMessageTest, MutexGateHeldByAThreadEndedFromOutsideGoesToTheNextTaker) {
  MutexGate gate;
  std::atomic<bool> holding{false};
  HANDLE holder = CreateThread(
      nullptr, 0,
      [](void* arg) -> DWORD {
        auto* p = static_cast<std::pair<MutexGate*, std::atomic<bool>*>*>(arg);
        p->first->lock();
        *p->second = true;
        for (;;) Sleep(10);
      },
      new std::pair<MutexGate*, std::atomic<bool>*>(&gate, &holding), 0, nullptr);
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(eventually([&] { return holding.load(); }));
  TerminateThread(holder, 1);
  WaitForSingleObject(holder, INFINITE);
  CloseHandle(holder);
  std::atomic<bool> taken{false};
  std::thread next([&] {
    GateLock lock(gate);
    taken = true;
  });
  next.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(gate.owner(), 0u) << "let go again by its new owner";
}
