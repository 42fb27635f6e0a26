#include "foundation/KaTimer.h"

#include <algorithm>
#include <cstdio>

#include "foundation/Observers.h"
#include "foundation/Sleep.h"
#include "foundation/os/Os.h"

namespace {
std::atomic<long> service_passes{0};

// Events are fired when at most this many ms early.
constexpr int32_t kTolerance = 1;
// A pass returns when the first event is more than this many ms away.
constexpr int32_t kEarlyWake = 2;
// Waking within this many ms of a due time adjusts the drift correction.
constexpr int32_t kDriftWindow = 10;
}  // namespace

long KaTimer::passes() { return service_passes.load(); }

KaCounters& KaTimer::counters() {
  static KaCounters c;
  return c;
}

KaTimer::KaTimer(const char* name)
    : thread_(new PokeObserver<KaTimer>(this, &KaTimer::loop)), clock_(&kaos::time_ms) {
  thread_.set_name(name);
  counters().made();
}

KaTimer::~KaTimer() {
  stop();
  clear();
  counters().gone();
}

void KaTimer::set_clock(Clock clock) { clock_ = clock ? clock : &kaos::time_ms; }

int32_t KaTimer::add(int32_t delay_ms, Callback* callback, bool one_shot) {
  if (!callback || delay_ms > TimedEvent::kMaxDelay) return -1;
  GateLock lock(gate_);
  auto it = events_.emplace(callback, delay_ms, one_shot, clock_());
  sync_size();
  return it->id();
}

int KaTimer::cancel(int32_t id) {
  if (id == -1) return -1;
  cancel_ids_.push_back(id);
  return 0;
}

void KaTimer::cancel_target(void* object) {
  if (!object) return;
  GateLock lock(gate_);
  if (firing_ && firing_->callback() && firing_->callback()->target() == object) *firing_cancel_ = 1;
  // Re-sorted as inactive: the set must never hold a key changed in place.
  std::vector<EventSet::node_type> hit;
  for (auto it = events_.begin(); it != events_.end();) {
    auto next = std::next(it);
    if (it->due() != 0 && it->callback() && it->callback()->target() == object) hit.push_back(events_.extract(it));
    it = next;
  }
  for (auto& node : hit) {
    node.value().deactivate();
    events_.insert(std::move(node));
  }
}

void KaTimer::clear() {
  GateLock lock(gate_);
  events_.clear();
  sync_size();
  if (firing_cancel_) *firing_cancel_ = 1;
}

void KaTimer::start() {
  done_ = 0;
  thread_.start();
}

void KaTimer::stop() {
  done_ = 1;
  // On the timer thread itself the loop ends by itself as soon as this pass returns;
  // ending the thread here would leave the timer's gate held by a dead thread.
  if (thread_.is_current()) return;
  thread_.join();
  thread_.kill();
}

void KaTimer::loop() {
  last_wait_ = 0;
  if (done_) return;
  while (!done_) {
    int32_t w = service(clock_());
    last_wait_ = w;
    if (done_) break;
    int64_t ms = (static_cast<int64_t>(w) * 1000 + drift_.load()) / 1000;
    sleep_ms(static_cast<int>(std::clamp<int64_t>(ms, 1, kMaxSleep)));
  }
}

void KaTimer::correct_drift(uint32_t now) {
  const TimedEvent& first = *events_.begin();
  if (first.due() == 0) return;
  int32_t early = first.due_in(now);
  if (early > -kDriftWindow && early < kDriftWindow) drift_ = early * 500 - 400;
}

// Removes the events whose ids wait in the cancel vector; true when there were any.
bool KaTimer::take_cancels() {
  return cancel_ids_.with([this](std::vector<int>& ids) {
    if (ids.empty()) return false;
    for (int id : ids) {
      auto it = std::find_if(events_.begin(), events_.end(), [id](const TimedEvent& e) { return e.id() == id; });
      if (it != events_.end()) events_.erase(it);
    }
    ids.clear();
    sync_size();
    return true;
  });
}

int32_t KaTimer::wait_for_first(uint32_t t) {
  const TimedEvent& first = *events_.begin();
  if (first.due() == 0) return kEarlyWake;
  return std::clamp(first.due_in(t), kEarlyWake, kMaxWait);
}

int32_t KaTimer::service(uint32_t now) {
  ++service_passes;
  if (size_.load() == 0) {
    // Ids cancelled while nothing is scheduled can match nothing ever again.
    GateLock lock(gate_);
    if (events_.empty()) cancel_ids_.clear();
    return kMaxWait;
  }
  GateLock lock(gate_);
  if (!events_.empty()) correct_drift(now);
  while (!events_.empty() && !done_) {
    if (take_cancels()) continue;
    uint32_t t = clock_();
    const TimedEvent& first = *events_.begin();
    if (first.due() != 0 && first.due_in(t) > kEarlyWake) return std::min(first.due_in(t), kMaxWait);

    auto node = events_.extract(events_.begin());
    uint8_t cancel = 0;
    args_.reset();
    args_.add_int(static_cast<int32_t>(t)).add_int(node.value().id()).add_pointer(&cancel);
    firing_ = &node.value();
    firing_cancel_ = &cancel;
    int r = node.value().trip(t, kTolerance, &args_);
    firing_ = nullptr;
    firing_cancel_ = nullptr;

    if (cancel == 0 && (r == TimedEvent::kFired || r == TimedEvent::kNotDue)) {
      events_.insert(std::move(node));
      if (r == TimedEvent::kNotDue) return wait_for_first(t);
      continue;
    }
    // Anything else ends the event; node takes it and its callback along.
    sync_size();
  }
  sync_size();
  return kMaxWait;
}

std::vector<KaTimer::EventView> KaTimer::events() {
  GateLock lock(gate_);
  std::vector<EventView> out;
  out.reserve(events_.size());
  for (const TimedEvent& e : events_) out.push_back({e.id(), e.delay(), e.one_shot(), e.due(), e.callback()});
  return out;
}

void KaTimer::report() {
  GateLock lock(gate_);
  std::printf(
      "[timer.%p.report] nEvents(%d) delay(%ld) drift(%ld) thread(0x%lx active:%s) done(%s)  nTripped(%ld)  "
      "TimedEvent( %ld / %ld )\n",
      static_cast<void*>(this), size(), static_cast<long>(last_wait()), static_cast<long>(drift()),
      static_cast<unsigned long>(thread_.handle_value()), thread_.running() ? "T" : "F", done() ? "T" : "F",
      passes(), TimedEvent::counters().live.load(), TimedEvent::counters().created.load());
  for (const TimedEvent& e : events_)
    std::printf("[timer.%p.report] cb(%p) delay(%ld) one-shot(%s) id(%ld)\n", static_cast<void*>(this),
                static_cast<void*>(e.callback()), static_cast<long>(e.delay()), e.one_shot() ? "T" : "F",
                static_cast<long>(e.id()));
  std::fflush(stdout);
}
