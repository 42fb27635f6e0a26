#pragma once
// The message of the day's cached page: a file that counts as fresh for eight hours
// from when it was made. Every download puts a new file in place of the old one, so
// its age always counts from the last download. The address the page came from is
// kept beside it, so that a page of another address (the user named a new one) is
// never shown as the new address's.

#include <cstdint>
#include <string>

class MotdCache {
 public:
  static constexpr int64_t kFreshSeconds = 8 * 60 * 60;
  static constexpr const char* kFileName = "ravu_motd.html";

  explicit MotdCache(std::string path) : path_(std::move(path)) {}

  // Fresh while younger than eight hours; a birth time in the future counts as
  // fresh too (a clock set back must not make every start download).
  static bool fresh(int64_t now, int64_t created) { return now - created < kFreshSeconds; }
  // The file exists and, by its birth time, is fresh at now (seconds since 1970).
  bool fresh(int64_t now) const;
  // Fresh, and downloaded from url.
  bool freshFor(int64_t now, const std::string& url) const;
  // Notes that the page in place came from url; false when that cannot be written.
  bool remember(const std::string& url) const;
  // Where the page's address is kept.
  std::string addressPath() const { return path_ + ".url"; }

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
