#include "foundation/Thread.h"

#include <cstdio>

#include "foundation/os/Os.h"

KaCounters& Thread::counters() {
  static KaCounters c;
  return c;
}

Thread::Thread(Callback* body) : run_list_(this), exit_list_(this) {
  if (body) run_list_.add(body);
  counters().made();
}

Thread::~Thread() {
  stop();
  counters().gone();
}

unsigned Thread::proc(void* p) {
  auto* self = static_cast<Thread*>(p);
  if (!self) return static_cast<unsigned>(-1);
  if (self->abandon_.load()) return 0;  // woken only to end: the body never runs
  self->running_ = 1;
  if (self->name_[0]) kaos::thread_set_name(self->name_);
  try {
    self->run();
  } catch (...) {
    if (kaos::thread_exiting()) throw;  // a body ending its own thread unwinds natively
  }
  self->exit_list_.fire(&self->args_);
  self->running_ = 0;
  return 0;
}

void Thread::run() { run_list_.fire(&args_); }

void Thread::set_name(const char* name) { std::snprintf(name_, sizeof name_, "%s", name ? name : ""); }

void name_this_thread(const char* name) { kaos::thread_set_name(name); }

bool Thread::is_current() const { return has_thread() && id_.load() == kaos::current_thread_id(); }

bool Thread::has_thread() const {
  GateLock lock(gate_);
  return handle_ != nullptr;
}

uintptr_t Thread::handle_value() const {
  GateLock lock(gate_);
  return handle_ ? kaos::thread_handle_value(handle_) : ~static_cast<uintptr_t>(0);
}

int Thread::priority() const {
  GateLock lock(gate_);
  return handle_ ? kaos::thread_priority(handle_) : -1;
}

kaos::OsThread* Thread::take_handle(bool* released) {
  GateLock lock(gate_);
  kaos::OsThread* h = handle_;
  *released = released_;
  handle_ = nullptr;
  return h;
}

// Waits for a thread that is no longer ours to end, then frees it. One that was never
// let go is woken to end at once, so nobody waits on a thread that cannot run.
void Thread::retire(kaos::OsThread* h, bool released) {
  if (!h) return;
  if (!released) {
    abandon_ = true;
    kaos::thread_resume(h);
  }
  if (id_.load() != kaos::current_thread_id()) kaos::thread_wait(h);
  kaos::thread_close(h);
}

void Thread::end_own_thread(uint32_t code) {
  bool released;
  kaos::OsThread* h = take_handle(&released);
  running_ = 0;
  if (h) kaos::thread_close(h);
  kaos::thread_exit(code);
}

bool Thread::create() {
  bool released;
  kaos::OsThread* old = take_handle(&released);
  retire(old, released);
  abandon_ = false;
  uint32_t id = 0;
  kaos::OsThread* h = kaos::thread_create_suspended(&Thread::proc, this, &id);
  GateLock lock(gate_);
  handle_ = h;
  released_ = false;
  if (h) id_ = id;
  return h != nullptr;
}

void Thread::start() {
  bool fresh;
  {
    GateLock lock(gate_);
    fresh = !running_ && (!handle_ || released_);
  }
  if (fresh && !create()) return;
  resume();
}

void Thread::resume() {
  GateLock lock(gate_);
  if (!handle_) return;
  if (!released_) {
    // Counted as running from here, so a join right after start cannot miss the body.
    released_ = true;
    running_ = 1;
  }
  kaos::thread_resume(handle_);
}

void Thread::suspend() {
  GateLock lock(gate_);
  if (handle_) kaos::thread_suspend(handle_);
}

void Thread::join() {
  if (!has_thread() || is_current()) return;
  bool released;
  kaos::OsThread* h = take_handle(&released);
  retire(h, released);
}

void Thread::stop() { end_thread(0, true); }

void Thread::kill() { end_thread(1, false); }

// stop waits for the body to end before terminating; kill terminates at once.
void Thread::end_thread(uint32_t code, bool wait_first) {
  if (!has_thread()) return;
  if (is_current()) end_own_thread(code);
  bool released;
  kaos::OsThread* h = take_handle(&released);
  if (!h) return;
  if (!released) {
    retire(h, false);
    return;
  }
  if (wait_first) kaos::thread_wait(h);
  if (kaos::thread_terminate(h, code) && !wait_first) running_ = 0;
  kaos::thread_close(h);
}

void Thread::set_priority(int level) {
  if (level < 0 || level > 4) return;
  GateLock lock(gate_);
  if (handle_) kaos::thread_set_priority(handle_, level);
}
