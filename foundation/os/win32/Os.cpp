#include "foundation/os/Os.h"

#include <windows.h>
#include <mmsystem.h>
#include <process.h>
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

struct SlimLock {
  SRWLOCK lock = SRWLOCK_INIT;
};
struct SlimCondition {
  CONDITION_VARIABLE condition = CONDITION_VARIABLE_INIT;
};
SlimLock* slim_lock_create() { return new SlimLock; }
void slim_lock_destroy(SlimLock* l) { delete l; }
void slim_lock(SlimLock* l) { AcquireSRWLockExclusive(&l->lock); }
void slim_unlock(SlimLock* l) { ReleaseSRWLockExclusive(&l->lock); }
SlimCondition* slim_condition_create() { return new SlimCondition; }
void slim_condition_destroy(SlimCondition* c) { delete c; }
void slim_wait(SlimCondition* c, SlimLock* l) { SleepConditionVariableSRW(&c->condition, &l->lock, INFINITE, 0); }
bool slim_wait_for(SlimCondition* c, SlimLock* l, uint32_t timeout_ms) {
  return SleepConditionVariableSRW(&c->condition, &l->lock, timeout_ms, 0) != 0;
}
void slim_wake_one(SlimCondition* c) { WakeConditionVariable(&c->condition); }
void slim_wake_all(SlimCondition* c) { WakeAllConditionVariable(&c->condition); }

struct Event {
  HANDLE h;
};

Event* event_create() {
  HANDLE h = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!h) return nullptr;
  return new Event{h};
}

void event_destroy(Event* e) {
  if (!e) return;
  CloseHandle(e->h);
  delete e;
}

bool event_signal(Event* e) { return SetEvent(e->h) != 0; }

bool event_wait_answering(Event* e, uint32_t timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeout_ms) return false;
    DWORD r = MsgWaitForMultipleObjects(1, &e->h, FALSE, timeout_ms - spent, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0) return true;
    if (r != WAIT_OBJECT_0 + 1) return false;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // delivers the sent messages
  }
}

bool thread_id_alive(uint32_t id) {
  HANDLE h = OpenThread(SYNCHRONIZE, FALSE, id);
  if (!h) return false;
  const bool alive = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return alive;
}

// A plain wait: the waiting thread owns no windows.
bool event_wait(Event* e, uint32_t timeout_ms) {
  return WaitForSingleObject(e->h, timeout_ms) == WAIT_OBJECT_0;
}

struct OsThread {
  HANDLE h;
};

namespace {
struct ThreadStart {
  ThreadBody body;
  void* arg;
};

unsigned __stdcall thread_trampoline(void* p) {
  ThreadStart start = *static_cast<ThreadStart*>(p);
  delete static_cast<ThreadStart*>(p);
  return start.body(start.arg);
}

const int kPriorities[5] = {THREAD_PRIORITY_IDLE, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                            THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL};
}  // namespace

OsThread* thread_create_suspended(ThreadBody body, void* arg, uint32_t* id) {
  auto* start = new ThreadStart{body, arg};
  unsigned tid = 0;
  uintptr_t h = _beginthreadex(nullptr, 0, thread_trampoline, start, CREATE_SUSPENDED, &tid);
  if (h == 0) {
    delete start;
    return nullptr;
  }
  if (id) *id = tid;
  return new OsThread{reinterpret_cast<HANDLE>(h)};
}

bool thread_resume(OsThread* t) { return ResumeThread(t->h) != static_cast<DWORD>(-1); }

bool thread_suspend(OsThread* t) { return SuspendThread(t->h) != static_cast<DWORD>(-1); }

bool thread_set_priority(OsThread* t, int level) {
  if (level < 0 || level > 4) return false;
  return SetThreadPriority(t->h, kPriorities[level]) != 0;
}

int thread_priority(OsThread* t) {
  int p = GetThreadPriority(t->h);
  for (int level = 0; level < 5; ++level)
    if (kPriorities[level] == p) return level;
  return 2;
}

void thread_wait(OsThread* t) { wait_answering(t->h, INFINITE); }

bool thread_terminate(OsThread* t, uint32_t code) { return TerminateThread(t->h, code) != 0; }

void thread_close(OsThread* t) {
  CloseHandle(t->h);
  delete t;
}

void thread_exit(uint32_t code) {
  _endthreadex(code);
  __builtin_unreachable();
}

// _endthreadex ends the thread without unwinding: no catch ever sees it.
bool thread_exiting() { return false; }

uintptr_t thread_handle_value(OsThread* t) { return reinterpret_cast<uintptr_t>(t->h); }

// Looked up, not linked: systems before Windows 10 have no thread descriptions.
void thread_set_name(const char* name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (!set || !name) return;
  wchar_t wide[64];
  if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 64) == 0) return;
  set(GetCurrentThread(), wide);
}

}  // namespace kaos
