#include "net/MessageNames.h"

MessageNames& MessageNames::instance() {
  static MessageNames names;
  return names;
}

void MessageNames::add(uint16_t type, const char* name) {
  if (!name) return;
  GateLock lock(gate_);
  names_[type] = name;
}

void MessageNames::add_table(std::span<const MessageType> table) {
  for (const MessageType& t : table) add(t.type, t.name);
}

void MessageNames::add_core_names() { add_table(message_types::core()); }

std::string MessageNames::name(uint16_t type) {
  GateLock lock(gate_);
  auto it = names_.find(type);
  return it == names_.end() ? std::string() : it->second;
}

bool MessageNames::has(uint16_t type) {
  GateLock lock(gate_);
  return names_.count(type) != 0;
}

size_t MessageNames::size() {
  GateLock lock(gate_);
  return names_.size();
}

void MessageNames::clear() {
  GateLock lock(gate_);
  names_.clear();
}
