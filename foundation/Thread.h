#pragma once
// A thread whose body is a callback list. The thread is made suspended and let go by
// resume (start does both); the run list is fired with the argument list, then the
// exit list. A Thread never leaves a thread behind unaccounted: join, stop and the
// destructor wait for it, and a thread that was made but never let go is woken and
// ends without running its body.
//
// Natively a running thread cannot be suspended, reprioritised or terminated from
// outside: suspend does nothing, set_priority only records the level, and kill from
// another thread forgets the thread, which runs on detached until its body returns.
// Its only callers (stop, the timer's stop) call it after the body has ended. A
// derived class that replaces run() must stop() in its own destructor, before its
// members go. Natively a thread that ends itself (kill or stop from its own body)
// unwinds its stack: every catch-all on the way must rethrow when
// kaos::thread_exiting() says so.

#include <atomic>
#include <cstdint>

#include "foundation/Callback.h"
#include "foundation/MsgArgs.h"
#include "foundation/MsgCB.h"
#include "foundation/MutexGate.h"

namespace kaos { struct OsThread; }

class Thread {
 public:
  // A non-null body becomes the first member of the run list (which owns it).
  explicit Thread(Callback* body = nullptr);

  // The body: fires the run list with the argument list.
  virtual void run();
  virtual ~Thread();
  // Makes the thread suspended; true when it exists. An earlier thread of this
  // object is first waited for and forgotten.
  virtual bool create();
  // Waits for the thread to end and forgets it; from the thread itself, ends it.
  virtual void stop();
  // Makes and lets go a thread unless the body is running; resumes it otherwise.
  virtual void start();
  // Ends the thread at once with exit code 1 and forgets it (see above for natively).
  virtual void kill();
  virtual void suspend();
  virtual void resume();
  // Waits for the thread to end and forgets it; nothing from the thread itself.
  virtual void join();
  // 0 idle, 1 below normal, 2 normal, 3 highest, 4 time critical; other levels do nothing.
  virtual void set_priority(int level);
  virtual void set_priority_idle() { set_priority(0); }
  virtual void set_priority_below_normal() { set_priority(1); }
  virtual void set_priority_normal() { set_priority(2); }
  virtual void set_priority_highest() { set_priority(3); }
  virtual void set_priority_time_critical() { set_priority(4); }

  // The name the thread gives itself when it starts (debuggers and traces show it),
  // cut to 31 characters; set it before start().
  void set_name(const char* name);

  MsgCB& run_list() { return run_list_; }
  MsgCB& exit_list() { return exit_list_; }
  MsgArgs& args() { return args_; }

  // True from the moment the thread is let go until its body and exit list are done.
  bool running() const { return running_.load() != 0; }
  bool has_thread() const;
  uint32_t id() const { return id_.load(); }
  // The operating system's handle, or all bits set while no thread exists.
  uintptr_t handle_value() const;
  // The level in effect (0..4), -1 while no thread exists.
  int priority() const;
  // True on the thread that this object runs.
  bool is_current() const;

  static KaCounters& counters();

 private:
  static unsigned proc(void* self);
  // Takes the handle out under the gate; *released tells whether it was ever let go.
  kaos::OsThread* take_handle(bool* released);
  void retire(kaos::OsThread* h, bool released);
  [[noreturn]] void end_own_thread(uint32_t code);
  void end_thread(uint32_t code, bool wait_first);

  mutable MutexGate gate_;  // guards handle_ and released_
  kaos::OsThread* handle_ = nullptr;
  std::atomic<uint8_t> running_{0};
  MsgCB run_list_;
  MsgCB exit_list_;
  std::atomic<uint32_t> id_{0};
  MsgArgs args_;
  bool released_ = false;
  std::atomic<bool> abandon_{false};
  char name_[32] = {};
};

// Names the calling thread (see Thread::set_name), for threads not made by a Thread.
void name_this_thread(const char* name);
