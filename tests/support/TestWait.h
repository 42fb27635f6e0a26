#pragma once
// Waiting in tests without timing assertions: a slow machine is never a failure.

#include <chrono>
#include <thread>

// True once pred holds; gives up after patience (ten seconds unless given).
template <typename P>
bool eventually(P pred, std::chrono::milliseconds patience = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A short pause before checking that something has NOT happened: it can only hide
// a fault, never invent one.
inline void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
