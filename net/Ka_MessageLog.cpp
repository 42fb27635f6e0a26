#include "net/Ka_MessageLog.h"

#include <cstdio>

#include "foundation/PointInTime.h"
#include "net/MessageNames.h"
#include "net/PeerAddress.h"

std::atomic<bool> Ka_MessageLog::on_{false};

namespace {

MutexGate& log_gate() {
  static MutexGate gate;
  return gate;
}

std::string& log_path() {
  static std::string path = Ka_MessageLog::kDefaultPath;
  return path;
}

}  // namespace

std::string Ka_MessageLog::now_text(uint16_t flags) {
  char text[128];
  PointInTime::now().format(text, sizeof text, flags);
  return text;
}

void Ka_MessageLog::append(const char* line) {
  GateLock lock(log_gate());
  FILE* f = std::fopen(log_path().c_str(), "a+");
  if (!f) f = std::fopen(log_path().c_str(), "w+");
  if (!f) return;
  std::fputs(line, f);
  std::fclose(f);
}

void Ka_MessageLog::start_logging() {
  on_ = true;
  char line[256];
  std::snprintf(line, sizeof line, "%s --[ Message Logging Started : %s ]--\n",
                now_text(kLineTimeFlags).c_str(), now_text(kDateFlags).c_str());
  append(line);
}

void Ka_MessageLog::stop_logging() {
  if (!on_.exchange(false)) return;  // never create the file for a log that was off
  char line[256];
  std::snprintf(line, sizeof line, "%s --[ Message Logging Stopped : %s ]--\n",
                now_text(kLineTimeFlags).c_str(), now_text(kDateFlags).c_str());
  append(line);
}

void Ka_MessageLog::log_packet(bool incoming, const void* handler, const PeerAddress& peer,
                               int size, uint16_t type) {
  if (!on_.load()) return;
  char who[48];
  std::snprintf(who, sizeof who, incoming ? "IN  %p" : "OUT %p", handler);
  std::string name = MessageNames::instance().name(type);
  if (name.empty()) name = "UNK";
  char line[512];
  std::snprintf(line, sizeof line, "%s %s  %s:%d  tokens[ %08lx, %08lx ]  sz(%4d)  (%4d) %s\n",
                now_text(kLineTimeFlags).c_str(), who, peer.dotted().c_str(), peer.port(),
                static_cast<unsigned long>(peer.local_id), static_cast<unsigned long>(peer.remote_id),
                size, type, name.c_str());
  append(line);
}

void Ka_MessageLog::set_path(const char* path) {
  GateLock lock(log_gate());
  log_path() = path && *path ? path : kDefaultPath;
}

std::string Ka_MessageLog::path() {
  GateLock lock(log_gate());
  return log_path();
}
