#pragma once
// The base of everything that can be registered with a callback list (MsgCB).

#include <atomic>
#include <cstdint>

class MsgArgs;

// Process-wide counters of live and ever-created objects, for diagnostics only.
struct KaCounters {
  std::atomic<long> live{0};
  std::atomic<long> created{0};
  void made() { ++live; ++created; }
  void gone() { --live; }
};

class Callback {
 public:
  // Thrown when a bound callback or trigger is built without its target.
  struct InvalidArguments {};

  Callback();
  virtual ~Callback();
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;

  // A non-zero result means "handled": the list stops there. A disabled
  // callback delivers nothing and returns 0 (see fire_checked/poke_checked).
  virtual int fire(MsgArgs* args) = 0;
  virtual int poke() = 0;
  virtual void* target() const { return nullptr; }

  // What a list calls: nothing happens once the callback is being torn down.
  int fire_checked(MsgArgs* args) { return disabled_ ? 0 : fire(args); }
  int poke_checked() { return disabled_ ? 0 : poke(); }

  bool disabled() const { return disabled_; }
  void* context() const { return context_; }
  void set_context(void* c) { context_ = c; }

  static KaCounters& counters();

 protected:
  std::atomic<uint8_t> disabled_{0};
  void* context_ = nullptr;
};
