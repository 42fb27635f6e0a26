#pragma once
// Waiting in tests without timing assertions: a slow machine is never a failure.

#include <chrono>
#include <thread>

// True once pred holds; gives up after about ten seconds.
template <typename P>
bool eventually(P pred) {
  for (int i = 0; i < 1000 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return pred();
}

// A short pause before checking that something has NOT happened: it can only hide
// a fault, never invent one.
inline void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
