#include "engine/clones/DeliveryLanes.h"

#include <deque>
#include <thread>
#include <utility>

#include "engine/clones/Clone.h"
#include "foundation/SlimLock.h"
#include "foundation/Thread.h"
#include "platform/WinValues.h"

namespace {

bool pressesAKey(const DeliveryLanes::Job& job) {
  for (const DeliveryLanes::Step& s : job) {
    if (s.clear == 0 && winval::is_key_down(s.message)) return true;
  }
  return false;
}

}  // namespace

// One window's queue and the thread that empties it.
class DeliveryLanes::Lane {
 public:
  explicit Lane(Clone& clone) : clone_(clone), thread_([this] { loop(); }) {}
  ~Lane() { close(); }

  // False when the queue already holds bound jobs (nothing queued). Without wake the
  // lane finds the job on its next wake().
  bool push(Job&& job, size_t bound, bool wakeNow) {
    {
      std::lock_guard<SlimLock> lock(mu_);
      if (queue_.size() >= bound) return false;
      queue_.push_back(std::move(job));
    }
    if (wakeNow) wake();
    return true;
  }

  void wake() { work_.notifyOne(); }

  void drain() {
    std::unique_lock<SlimLock> lock(mu_);
    idle_.wait(lock, [&] { return idle(); });
  }

  // drain, giving up after patienceMs. A job queued in a batch still open is woken for.
  bool drainWithin(uint32_t patienceMs) {
    wake();
    std::unique_lock<SlimLock> lock(mu_);
    return idle_.waitFor(lock, patienceMs, [&] { return idle(); });
  }

  // Runs what is queued, then ends the thread.
  void close() {
    {
      std::lock_guard<SlimLock> lock(mu_);
      closing_ = true;
    }
    work_.notifyOne();
    if (thread_.joinable()) thread_.join();
  }

 private:
  // Nothing queued and nothing running; under mu_.
  bool idle() const { return queue_.empty() && !busy_; }

  void loop() {
    name_this_thread("lane");
    clone_.holdGameInput(true);
    std::unique_lock<SlimLock> lock(mu_);
    for (;;) {
      work_.wait(lock, [&] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) break;
      Job job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      DeliveryLanes::run(clone_, job);
      lock.lock();
      busy_ = false;
      if (queue_.empty()) idle_.notifyAll();
    }
    lock.unlock();
    clone_.holdGameInput(false);
  }

  Clone& clone_;
  // Waking a lane is on the key's path: the lock and conditions wait within the
  // process (see SlimLock).
  SlimLock mu_;
  SlimCondition work_;
  SlimCondition idle_;
  std::deque<Job> queue_;
  bool busy_ = false;
  bool closing_ = false;
  std::thread thread_;  // last: it starts once everything above is made
};

DeliveryLanes::DeliveryLanes() = default;
DeliveryLanes::~DeliveryLanes() { stop(); }

void DeliveryLanes::run(Clone& clone, const Job& job) {
  for (const Step& s : job) {
    if (s.clear != 0) clone.clearModifiers(s.clear);
    else if (s.hookedUs != 0) clone.deliverHookedKey(s.message, s.key, s.hookedUs);
    else clone.deliverKey(s.message, s.key);
  }
}

void DeliveryLanes::start() {
  std::lock_guard<SlimLock> lock(mu_);
  started_ = true;
}

// Lanes end (and run out) under mu_: a post waits meanwhile, so that no job for a
// window runs on the caller while its lane still holds an earlier one. A lane never
// takes mu_.
void DeliveryLanes::stop() {
  std::lock_guard<SlimLock> lock(mu_);
  started_ = false;
  for (auto& [id, lane] : lanes_) lane->close();
  lanes_.clear();
}

void DeliveryLanes::setSequential(bool on) {
  std::lock_guard<SlimLock> lock(mu_);
  sequential_ = on;
  if (on) drainLocked();
}

// A job queued in a batch that is still open is woken for first.
void DeliveryLanes::drainLocked() {
  wakeUnwokenLocked();
  for (auto& [id, lane] : lanes_) lane->drain();
}

void DeliveryLanes::wakeUnwokenLocked() {
  for (uint32_t id : unwoken_) {
    auto lane = lanes_.find(id);
    if (lane != lanes_.end()) lane->second->wake();
  }
  unwoken_.clear();
}

bool DeliveryLanes::threaded() const {
  std::lock_guard<SlimLock> lock(mu_);
  return started_ && !sequential_;
}

std::shared_ptr<DeliveryLanes::Lane>& DeliveryLanes::laneLocked(Clone& clone) {
  std::shared_ptr<Lane>& lane = lanes_[clone.id()];
  if (!lane) lane = std::make_shared<Lane>(clone);
  return lane;
}

void DeliveryLanes::prepare(Clone& clone) {
  std::lock_guard<SlimLock> lock(mu_);
  if (started_ && !sequential_) laneLocked(clone);
}

bool DeliveryLanes::post(Clone& clone, Job job) {
  if (job.empty()) return true;
  std::lock_guard<SlimLock> lock(mu_);
  if (!started_ || sequential_) {
    run(clone, job);
    return true;
  }
  std::shared_ptr<Lane>& lane = laneLocked(clone);
  const size_t bound = pressesAKey(job) ? kDepth : 2 * kDepth;
  if (lane->push(std::move(job), bound, batching_ == 0)) {
    if (batching_ > 0) unwoken_.push_back(clone.id());
    return true;
  }
  dropped_.fetch_add(1);
  return false;
}

DeliveryLanes::Batch::Batch(DeliveryLanes& lanes) : lanes_(lanes) {
  std::lock_guard<SlimLock> lock(lanes_.mu_);
  ++lanes_.batching_;
}

DeliveryLanes::Batch::~Batch() {
  std::lock_guard<SlimLock> lock(lanes_.mu_);
  if (--lanes_.batching_ == 0) lanes_.wakeUnwokenLocked();
}

void DeliveryLanes::drain() {
  std::lock_guard<SlimLock> lock(mu_);
  drainLocked();
}

// The wait is outside mu_: keys go on to the other lanes meanwhile.
bool DeliveryLanes::catchUp(uint32_t cloneId, uint32_t patienceMs) {
  std::shared_ptr<Lane> lane;
  {
    std::lock_guard<SlimLock> lock(mu_);
    auto found = lanes_.find(cloneId);
    if (found == lanes_.end()) return true;
    lane = found->second;
  }
  return lane->drainWithin(patienceMs);
}

void DeliveryLanes::retire(uint32_t cloneId) {
  std::lock_guard<SlimLock> lock(mu_);
  auto lane = lanes_.find(cloneId);
  if (lane == lanes_.end()) return;
  lane->second->close();
  lanes_.erase(lane);
}

size_t DeliveryLanes::laneCount() const {
  std::lock_guard<SlimLock> lock(mu_);
  return lanes_.size();
}
