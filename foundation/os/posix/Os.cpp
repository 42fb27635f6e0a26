#include "foundation/os/Os.h"

#include <pthread.h>
#include <sys/time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <atomic>
#include <memory>
#include <system_error>

namespace kaos {

uint32_t time_ms() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(ms);
}

void sleep_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct SlimLock {
  std::mutex mutex;
};
struct SlimCondition {
  std::condition_variable condition;
};
SlimLock* slim_lock_create() { return new SlimLock; }
void slim_lock_destroy(SlimLock* l) { delete l; }
void slim_lock(SlimLock* l) { l->mutex.lock(); }
void slim_unlock(SlimLock* l) { l->mutex.unlock(); }
SlimCondition* slim_condition_create() { return new SlimCondition; }
void slim_condition_destroy(SlimCondition* c) { delete c; }
void slim_wait(SlimCondition* c, SlimLock* l) {
  std::unique_lock<std::mutex> held(l->mutex, std::adopt_lock);
  c->condition.wait(held);
  held.release();  // the caller still holds it
}
bool slim_wait_for(SlimCondition* c, SlimLock* l, uint32_t timeout_ms) {
  std::unique_lock<std::mutex> held(l->mutex, std::adopt_lock);
  const bool woken = c->condition.wait_for(held, std::chrono::milliseconds(timeout_ms)) == std::cv_status::no_timeout;
  held.release();
  return woken;
}
void slim_wake_one(SlimCondition* c) { c->condition.notify_one(); }
void slim_wake_all(SlimCondition* c) { c->condition.notify_all(); }

uint32_t current_thread_id() {
  // Ids are handed out once per thread; 0 stays free to mean "nobody".
  static std::atomic<uint32_t> next{1};
  thread_local uint32_t id = next.fetch_add(1);
  return id;
}

WallClock wall_clock() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  time_t t = tv.tv_sec;
  tm local{};
  localtime_r(&t, &local);
  WallClock w{};
  w.seconds = tv.tv_sec;
  w.millis = static_cast<uint16_t>(tv.tv_usec / 1000);
  w.dst = local.tm_isdst > 0 ? 1 : 0;
  // tm_gmtoff is east of UTC and already includes daylight saving; the zone is the
  // standard offset west of UTC.
  long west = -local.tm_gmtoff + (w.dst ? 3600 : 0);
  w.zone = static_cast<int16_t>(west / 60);
  return w;
}

struct Mutex {
  std::timed_mutex m;
};

Mutex* mutex_create(const wchar_t*) { return new Mutex; }
void mutex_destroy(Mutex* m) { delete m; }
bool mutex_wait(Mutex* m, uint32_t timeout_ms) {
  return m->m.try_lock_for(std::chrono::milliseconds(timeout_ms));
}
bool mutex_wait_answering(Mutex* m) {
  m->m.lock();
  return true;
}
void mutex_release(Mutex* m) { m->m.unlock(); }

struct Semaphore {
  std::mutex m;
  std::condition_variable cv;
  long count;
  long maximum;
};

Semaphore* semaphore_create(long initial, long maximum) {
  if (initial < 0 || maximum <= 0 || initial > maximum) return nullptr;
  return new Semaphore{{}, {}, initial, maximum};
}
void semaphore_destroy(Semaphore* s) { delete s; }

bool semaphore_wait_answering(Semaphore* s) {
  std::unique_lock<std::mutex> lock(s->m);
  s->cv.wait(lock, [s] { return s->count > 0; });
  --s->count;
  return true;
}

bool semaphore_release(Semaphore* s, long n) {
  if (n <= 0) return false;
  {
    std::lock_guard<std::mutex> lock(s->m);
    if (s->count + n > s->maximum) return false;  // as ReleaseSemaphore: nothing released
    s->count += n;
  }
  if (n == 1) s->cv.notify_one(); else s->cv.notify_all();
  return true;
}

struct Event {
  std::mutex m;
  std::condition_variable cv;
  bool set = false;
};

Event* event_create() { return new Event; }
void event_destroy(Event* e) { delete e; }

bool event_signal(Event* e) {
  {
    std::lock_guard<std::mutex> lock(e->m);
    e->set = true;
  }
  e->cv.notify_one();
  return true;
}

bool event_wait_answering(Event* e, uint32_t timeout_ms) { return event_wait(e, timeout_ms); }

bool thread_id_alive(uint32_t) { return true; }

bool event_wait(Event* e, uint32_t timeout_ms) {
  std::unique_lock<std::mutex> lock(e->m);
  if (!e->cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), [e] { return e->set; })) {
    return false;
  }
  e->set = false;
  return true;
}

// The new thread first publishes its id, then waits for the go-ahead: that wait is
// what "created suspended" means here.
struct ThreadStart {
  std::mutex m;
  std::condition_variable cv;
  bool has_id = false;
  bool resumed = false;
  uint32_t id = 0;
  ThreadBody body;
  void* arg;
};

struct OsThread {
  std::thread t;
  std::shared_ptr<ThreadStart> start;
  int priority = 2;
};

static void thread_main(std::shared_ptr<ThreadStart> s) {
  {
    std::unique_lock<std::mutex> lock(s->m);
    s->id = current_thread_id();
    s->has_id = true;
    s->cv.notify_all();
    s->cv.wait(lock, [&] { return s->resumed; });
  }
  s->body(s->arg);
}

OsThread* thread_create_suspended(ThreadBody body, void* arg, uint32_t* id) {
  auto s = std::make_shared<ThreadStart>();
  s->body = body;
  s->arg = arg;
  auto* t = new OsThread;
  t->start = s;
  try {
    t->t = std::thread(thread_main, s);
  } catch (const std::system_error&) {
    delete t;
    return nullptr;
  }
  std::unique_lock<std::mutex> lock(s->m);
  s->cv.wait(lock, [&] { return s->has_id; });
  if (id) *id = s->id;
  return t;
}

bool thread_resume(OsThread* t) {
  {
    std::lock_guard<std::mutex> lock(t->start->m);
    t->start->resumed = true;
  }
  t->start->cv.notify_all();
  return true;
}

bool thread_suspend(OsThread*) { return false; }

bool thread_set_priority(OsThread* t, int level) {
  if (level < 0 || level > 4) return false;
  t->priority = level;
  return true;
}

int thread_priority(OsThread* t) { return t->priority; }

void thread_wait(OsThread* t) {
  if (t->t.joinable() && t->t.get_id() != std::this_thread::get_id()) t->t.join();
}

bool thread_terminate(OsThread*, uint32_t) { return false; }

void thread_close(OsThread* t) {
  // A std::thread must never be destroyed joinable; one still running goes on alone.
  if (t->t.joinable()) t->t.detach();
  delete t;
}

namespace {
thread_local bool exiting = false;
}

void thread_exit(uint32_t) {
  exiting = true;
  pthread_exit(nullptr);
}

bool thread_exiting() { return exiting; }

void thread_set_name(const char* name) {
  if (!name) return;
  char kept[16];  // the system keeps 15 characters
  std::snprintf(kept, sizeof kept, "%s", name);
  pthread_setname_np(pthread_self(), kept);
}

uintptr_t thread_handle_value(OsThread* t) {
  return static_cast<uintptr_t>(t->t.native_handle());
}

}  // namespace kaos
