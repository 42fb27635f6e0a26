#pragma once
// Local delivery, one lane per game window: each window of this PC is typed into by
// a thread of its own, so that the posts and the pauses for the game to read its
// keyboard state overlap across the windows instead of adding up, and a window that
// falls behind holds up only itself. A lane joins its game's input for good (see
// Clone::holdGameInput), so it pauses only before it changes that state.
//
// A job is what one decision types into one window: a key; a hotstring's modifier
// presses, key and releases; the key-ups and cleared modifiers of a release. A job
// runs whole, and a window's jobs run in the order they were posted, on its lane
// alone: its keyboard state write and post are never interleaved with another key
// for it.
//
// Until start() (after stop(), and while sequential) a job runs at once on the
// caller: the sequential path, on which the engine's tests run in order on their own
// thread and against which the lanes are measured.
//
// A lane's queue is bounded: a job with a key-down that finds kDepth jobs waiting is
// dropped and counted (a window that does not take its messages falls behind alone,
// and its memory does not grow; the caller forgets the press, so that its key-up is
// not typed either); a job that only lets go (key-ups, modifiers cleared) still goes
// in up to twice as many, so that a window that catches up lets go of what it got.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/keys/Key.h"
#include "foundation/SlimLock.h"

class Clone;

class DeliveryLanes {
 public:
  static constexpr size_t kDepth = 128;

  // A key message typed into the window, or (clear != 0) those modifiers shown up in
  // its thread's keyboard state without typing anything. hookedUs: when this PC's
  // hook took the key (0: not timed), for the window's delay (Clone::deliverHookedKey).
  struct Step {
    uint32_t message = 0;
    Key key;
    int32_t clear = 0;
    uint64_t hookedUs = 0;
  };
  using Job = std::vector<Step>;

  DeliveryLanes();
  ~DeliveryLanes();
  DeliveryLanes(const DeliveryLanes&) = delete;
  DeliveryLanes& operator=(const DeliveryLanes&) = delete;

  // Jobs go to lanes from now on (unless sequential).
  void start();
  // Every lane runs what it holds and ends (joined); later jobs run on the caller
  // until start() again.
  void stop();
  // On: the lanes are run out (they stay, idle) and jobs run on the caller, window
  // after window, even once started (kept for comparing the two). Off: lanes again
  // once started.
  void setSequential(bool on);
  // Whether lanes pay on a machine with this many processors. A key the window's
  // keyboard state needs no change for costs either path only its post (two requests
  // to the Wine server per window), so the lanes gain only the posts they make at
  // once. Measured under Wine (tests/e2e/latency.py, the last of seven copies over a
  // bare hook's, medians): with 15 processors 1.1-1.4 ms on lanes against 1.0-3.0 in
  // turn; with 8, 1.3-2.0 against 1.3-2.0; with 4, 2.0-4.2 against 2.0-5.5; with 2,
  // 3.5-6.9 against 3.4-5.5. Waking a lane, and every game it wakes, is worth it only
  // with processors to spare beside the games' own work.
  static bool worthLanes(unsigned processors) { return processors >= kLeastProcessors; }
  static constexpr unsigned kLeastProcessors = 8;
  bool threaded() const;

  // Makes the clone's lane now (once started, unless sequential): its first key then
  // does not wait for a thread to be made and to join the game's input (some 3 ms a
  // window under Wine).
  void prepare(Clone& clone);
  // Types job into clone: on its lane, or at once on the sequential path. False when
  // the lane was full and the job was dropped. The clone must stay listed until its
  // lane is retired (the clone list's removal does that).
  bool post(Clone& clone, Job job);
  // Waits until every lane has run every job posted before the call.
  void drain();
  // Waits, at most patienceMs, until the clone's lane has run what it holds, so that
  // a message that goes straight to the window next (the mouse's) comes after the
  // keys typed before it. True when it has, and at once when the clone has no lane.
  bool catchUp(uint32_t cloneId, uint32_t patienceMs = kCatchUpMs);
  // A click waits for a window's lane at most as long as a game may take over a
  // message sent to it.
  static constexpr uint32_t kCatchUpMs = 200;
  // The clone leaves: its lane runs what it holds and ends. Nothing waits when it has
  // no lane.
  void retire(uint32_t cloneId);

  // Jobs dropped because their window's lane was full.
  uint64_t dropped() const { return dropped_.load(); }
  // Lanes running now.
  size_t laneCount() const;

  // Runs job on the calling thread.
  static void run(Clone& clone, const Job& job);

  // While one lives, jobs are queued without waking their lanes; the last one to go
  // wakes them all at once. A fan-out hands every window its job first: a lane woken
  // at once would take the processor from the thread still handing out the others.
  class Batch {
   public:
    explicit Batch(DeliveryLanes& lanes);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    DeliveryLanes& lanes_;
  };

 private:
  class Lane;
  // The clone's lane, made when it has none; under mu_.
  std::shared_ptr<Lane>& laneLocked(Clone& clone);
  void drainLocked();
  void wakeUnwokenLocked();

  // Guards lanes_, started_, sequential_, and is held while a job runs on the
  // caller, so that no job for a window overtakes one on its lane; never taken by a
  // lane.
  mutable SlimLock mu_;
  // Shared with a catchUp that waits on a lane without mu_ (the lane may be retired
  // meanwhile: it is run out, and goes with the last holder).
  std::map<uint32_t, std::shared_ptr<Lane>> lanes_;
  bool started_ = false;
  bool sequential_ = false;
  int batching_ = 0;               // Batch objects alive
  std::vector<uint32_t> unwoken_;  // lanes given jobs during them
  std::atomic<uint64_t> dropped_{0};
};
