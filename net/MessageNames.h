#pragma once
// The process-wide table of message names by type id, used to name types in the
// router's message log. The router enters the core names; the program's router adds
// the clone names from its own table.

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "foundation/MutexGate.h"
#include "net/MessageTypes.h"

class MessageNames {
 public:
  static MessageNames& instance();

  // Enters or replaces the name of type; a null name is ignored.
  void add(uint16_t type, const char* name);
  // Enters the names of every type of table that has one.
  void add_table(std::span<const MessageType> table);
  // Enters the names of the core messages (51 to 60).
  void add_core_names();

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
