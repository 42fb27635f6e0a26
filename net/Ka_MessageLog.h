#pragma once
// The router's message log: a process-wide switch, off at start. While on, every
// packet a handler receives or sends appends one line to router_msg_log.txt (in the
// working directory unless set_path says otherwise). While off no file is touched.
// The file is opened for each line and closed again, so it can be read or removed
// while the program runs.

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/MutexGate.h"

struct PeerAddress;

class Ka_MessageLog {
 public:
  static constexpr const char* kDefaultPath = "router_msg_log.txt";
  static constexpr uint16_t kLineTimeFlags = 157;   // 24-hour time, seconds, ms, zone
  static constexpr uint16_t kDateFlags = 4098;      // day, short month name, year

  static void start_logging();
  static void stop_logging();
  static bool logging() { return on_.load(); }

  // One line for a packet: incoming true for "IN", false for "OUT". Nothing while off.
  static void log_packet(bool incoming, const void* handler, const PeerAddress& peer, int size,
                         uint16_t type);

  static void set_path(const char* path);
  static std::string path();

 private:
  static void append(const char* line);
  static std::string now_text(uint16_t flags);

  static std::atomic<bool> on_;
};
