#include "os/Os.h"

#include <windows.h>
#include <mmsystem.h>
#include <sys/timeb.h>

namespace kaos {

uint32_t time_ms() { return timeGetTime(); }

void sleep_ms(uint32_t ms) { Sleep(ms); }

uint32_t current_thread_id() { return GetCurrentThreadId(); }

WallClock wall_clock() {
  __timeb64 tb{};
  _ftime64(&tb);
  WallClock w{};
  w.seconds = tb.time;
  w.millis = tb.millitm;
  w.zone = tb.timezone;
  w.dst = tb.dstflag ? 1 : 0;
  return w;
}

struct Mutex {
  HANDLE h;
};

Mutex* mutex_create(const wchar_t* name) {
  HANDLE h = CreateMutexW(nullptr, FALSE, name);
  if (!h) return nullptr;
  return new Mutex{h};
}

void mutex_destroy(Mutex* m) {
  if (!m) return;
  CloseHandle(m->h);
  delete m;
}

static bool obtained(DWORD r) { return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED; }

bool mutex_wait(Mutex* m, uint32_t timeout_ms) { return obtained(WaitForSingleObject(m->h, timeout_ms)); }

// Waits for one handle while delivering messages that other threads send to this
// thread's windows, so a window-owning thread blocked here never deadlocks a
// SendMessage from the thread that holds what it waits for.
static bool wait_answering(HANDLE h, DWORD slice_ms) {
  for (;;) {
    DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, slice_ms, QS_SENDMESSAGE);
    if (obtained(r)) return true;
    if (r == WAIT_OBJECT_0 + 1) {
      MSG msg;
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // delivers the sent messages
      continue;
    }
    if (r == WAIT_TIMEOUT) continue;
    return false;  // the handle is bad: waiting again would spin
  }
}

bool mutex_wait_answering(Mutex* m) { return wait_answering(m->h, 5000); }

void mutex_release(Mutex* m) { ReleaseMutex(m->h); }

struct Semaphore {
  HANDLE h;
};

Semaphore* semaphore_create(long initial, long maximum) {
  HANDLE h = CreateSemaphoreW(nullptr, initial, maximum, nullptr);
  if (!h) return nullptr;
  return new Semaphore{h};
}

void semaphore_destroy(Semaphore* s) {
  if (!s) return;
  CloseHandle(s->h);
  delete s;
}

bool semaphore_wait_answering(Semaphore* s) { return wait_answering(s->h, INFINITE); }

bool semaphore_release(Semaphore* s, long n) { return ReleaseSemaphore(s->h, n, nullptr) != 0; }

}  // namespace kaos
