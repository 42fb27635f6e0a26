#pragma once
// The process-wide table of message names by type id, used to name types in the
// router's message log. The router enters the core names; the program's router adds
// the clone names.

#include <cstdint>
#include <map>
#include <string>

#include "MutexGate.h"

class MessageNames {
 public:
  static MessageNames& instance();

  // Enters or replaces the name of type; a null name is ignored.
  void add(uint16_t type, const char* name);
  // Enters the names of the core messages (51 to 60).
  void add_core_names();
  // Enters the names of the clone messages that have one (201 to 223).
  void add_clone_names();

  // The name of type, or an empty text when it has none.
  std::string name(uint16_t type);
  bool has(uint16_t type);
  size_t size();
  void clear();

 private:
  MessageNames() = default;

  MutexGate gate_;
  std::map<uint16_t, std::string> names_;
};
