#include "foundation/MsgCB.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/CallbackNodes.h"
#include "foundation/MsgArgs.h"
#include "foundation/os/Os.h"

namespace {

constexpr uint32_t kMaxCapacity = 0xFFFF;
constexpr uint16_t kSmallList = 12;  // below this many callbacks the array grows by 3
constexpr uint16_t kSmallGrowth = 3;

}  // namespace

MsgCB::MsgCB(void* owner) : owner_(owner) {}

MsgCB::~MsgCB() {
  // Closed first: a callback whose destructor reaches back into this list finds
  // it refusing everything instead of adding to an array about to be freed.
  std::vector<Callback*> doomed;
  {
    GateLock lock(gate_);
    closed_ = 1;
    doomed.assign(items_, items_ + count_);
    count_ = 0;
  }
  if (!non_owning_)
    for (Callback* cb : doomed) delete cb;
  GateLock lock(gate_);
  delete[] items_;
  items_ = nullptr;
  capacity_ = 0;
}

MsgCB::MsgCB(const MsgCB& other) : owner_(nullptr) { copy_from(other); }

MsgCB& MsgCB::operator=(const MsgCB& other) {
  if (this != &other) {
    clear();
    copy_from(other);
  }
  return *this;
}

void MsgCB::copy_from(const MsgCB& other) {
  // Take a snapshot under the other list's gate only, so that two lists assigned
  // to each other on two threads cannot wait on each other.
  std::vector<Callback*> shared;
  int16_t hold;
  uint8_t pending, closed;
  void* owner;
  {
    GateLock theirs(const_cast<MsgCB&>(other).gate_);
    shared.assign(other.items_, other.items_ + other.count_);
    hold = other.hold_;
    pending = other.pending_;
    closed = other.closed_;
    owner = other.owner_;
  }
  GateLock mine(gate_);
  delete[] items_;
  items_ = nullptr;
  capacity_ = 0;
  count_ = 0;
  if (!shared.empty()) {
    // Room for one more, as add keeps it.
    capacity_ = static_cast<uint16_t>(std::min<size_t>(shared.size() + kSmallGrowth, kMaxCapacity));
    items_ = new Callback*[capacity_]();
    std::copy(shared.begin(), shared.end(), items_);
    count_ = static_cast<uint16_t>(shared.size());
  }
  owner_ = owner;
  hold_ = hold;
  pending_ = pending;
  closed_ = closed;
  non_owning_ = 1;
}

void MsgCB::clear() {
  if (closed_) return;
  std::vector<Callback*> doomed;
  {
    GateLock lock(gate_);
    if (count_ == 0) return;
    doomed.assign(items_, items_ + count_);
    std::fill(items_, items_ + count_, nullptr);
    count_ = 0;
  }
  // Out of the list before they go, so a destructor that reaches back into the
  // list finds it empty rather than half torn down.
  if (!non_owning_)
    for (Callback* cb : doomed) delete cb;
}

bool MsgCB::grow_for_add() {
  if (static_cast<uint32_t>(count_) + 1 < capacity_) return true;
  uint32_t step = count_ < kSmallList ? kSmallGrowth : count_ / 4u;
  uint32_t capacity = std::min<uint32_t>(capacity_ + step, kMaxCapacity);
  if (static_cast<uint32_t>(count_) + 1 >= capacity) return false;  // full at 16 bits
  auto** bigger = new Callback*[capacity]();
  if (count_) std::memcpy(bigger, items_, count_ * sizeof(Callback*));
  delete[] items_;
  items_ = bigger;
  capacity_ = static_cast<uint16_t>(capacity);
  return true;
}

Callback* MsgCB::add(Callback* cb) {
  if (!cb || closed_) return nullptr;
  // The array grows under the gate too: a notification on another thread may be
  // walking it at this moment.
  GateLock lock(gate_);
  if (closed_ || !grow_for_add()) return nullptr;
  cb->set_context(owner_);
  items_[count_++] = cb;
  return cb;
}

// A node made here is the list's once added, and is destroyed when refused.
Callback* MsgCB::adopt(Callback* node) {
  if (add(node)) return node;
  delete node;
  return nullptr;
}

Callback* MsgCB::add_node(void* window, NodeFn f) {
  if (!f || closed_) return nullptr;
  return adopt(new CNode(window, f));
}

Callback* MsgCB::add_poke_node(PokeFn f) {
  if (!f || closed_) return nullptr;
  return adopt(new CPokeNode(f));
}

Callback* MsgCB::add_trigger(MsgCB* list) {
  if (!list || list == this || closed_) return nullptr;
  return adopt(new MsgTriggerNode(list));
}

int MsgCB::fire(MsgArgs* args) { return notify(args, false); }

int MsgCB::poke() { return notify(nullptr, true); }

int MsgCB::notify(MsgArgs* args, bool is_poke) {
  if (closed_) return 0;
  GateLock lock(gate_);
  if (closed_ || count_ == 0) return 0;
  if (hold_ != 0) {
    pending_ = 1;
    return 0;
  }
  int result = 0;
  // A callback may add to or remove from this list while it runs (the gate is
  // ours already): re-read the array each step, and when the callback just
  // called is no longer at i, the next one has moved down to i.
  for (uint16_t i = 0; i < count_;) {
    Callback* cb = items_[i];
    int r = 0;
    try {
      r = is_poke ? cb->poke_checked() : cb->fire_checked(args);
    } catch (...) {
      if (kaos::thread_exiting()) throw;  // a callback ending its own thread unwinds natively
      r = 0;  // one faulty callback must not silence the others
    }
    if (r != 0) {
      result = r;
      break;
    }
    if (i < count_ && items_[i] == cb) ++i;
  }
  pending_ = 0;
  return result;
}

void MsgCB::hold() {
  if (closed_) return;
  GateLock lock(gate_);
  if (hold_ < INT16_MAX) ++hold_;
  pending_ = 0;
}

bool MsgCB::drop_hold() {
  if (closed_ || hold_ == 0) return false;
  if (--hold_ != 0 || !pending_) return false;
  pending_ = 0;
  return true;
}

void MsgCB::release() {
  if (closed_) return;
  GateLock lock(gate_);
  if (drop_hold()) poke();
}

void MsgCB::release(MsgArgs* args) {
  if (closed_) return;
  GateLock lock(gate_);
  if (drop_hold()) fire(args);
}

int MsgCB::index_of(void* object, bool match_context, void* context) const {
  for (uint16_t i = 0; i < count_; ++i) {
    Callback* cb = items_[i];
    if (cb->target() != object) continue;
    if (match_context && cb->context() != context) continue;
    return i;
  }
  return -1;
}

Callback* MsgCB::take_at(uint16_t i) {
  Callback* cb = items_[i];
  std::memmove(items_ + i, items_ + i + 1, (count_ - i - 1) * sizeof(Callback*));
  items_[--count_] = nullptr;
  return cb;
}

Callback* MsgCB::remove_by_target(void* object) {
  if (!object || closed_) return nullptr;
  GateLock lock(gate_);
  int i = index_of(object, false, nullptr);
  return i < 0 ? nullptr : take_at(static_cast<uint16_t>(i));
}

Callback* MsgCB::remove(void* context, void* object) {
  if (!object || closed_) return nullptr;
  GateLock lock(gate_);
  int i = index_of(object, true, context);
  return i < 0 ? nullptr : take_at(static_cast<uint16_t>(i));
}

Callback* MsgCB::find_by_target(void* object) {
  if (!object || closed_) return nullptr;
  GateLock lock(gate_);
  int i = index_of(object, false, nullptr);
  return i < 0 ? nullptr : items_[i];
}
