#include "os/Os.h"

#include <sys/time.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <atomic>

namespace kaos {

uint32_t time_ms() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(ms);
}

void sleep_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

}  // namespace kaos
