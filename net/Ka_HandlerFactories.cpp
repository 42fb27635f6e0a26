#include "net/Ka_HandlerFactories.h"

#include <cctype>

#include "foundation/Callback.h"
#include "foundation/MsgArgs.h"
#include "foundation/TextCase.h"

Ka_HandlerFactories& Ka_HandlerFactories::instance() {
  // A function-local static is made once, under the run-time's own guard.
  static Ka_HandlerFactories registry;
  return registry;
}

Ka_HandlerFactories::~Ka_HandlerFactories() {
  for (auto& [port, f] : by_port_) delete f;
  for (auto& [name, f] : by_name_) delete f;
}

std::string Ka_HandlerFactories::key(const char* name) { return lower_text(name); }

int Ka_HandlerFactories::add_for_port(uint16_t port, Callback* factory) {
  if (!factory) return -1;
  GateLock lock(gate_);
  return by_port_.emplace(port, factory).second ? 0 : -1;
}

int Ka_HandlerFactories::add_for_name(const char* name, Callback* factory) {
  if (!factory || !name) return -1;
  GateLock lock(gate_);
  return by_name_.emplace(key(name), factory).second ? 0 : -1;
}

bool Ka_HandlerFactories::remove_for_port(uint16_t port) {
  GateLock lock(gate_);
  auto it = by_port_.find(port);
  if (it == by_port_.end()) return false;
  delete it->second;
  by_port_.erase(it);
  return true;
}

bool Ka_HandlerFactories::remove_for_name(const char* name) {
  if (!name) return false;
  GateLock lock(gate_);
  auto it = by_name_.find(key(name));
  if (it == by_name_.end()) return false;
  delete it->second;
  by_name_.erase(it);
  return true;
}

Ka_MessageHandler* Ka_HandlerFactories::run(Callback* factory, PeerAddress* address) {
  Ka_MessageHandler* made = nullptr;
  MsgArgs args;
  args.add_pointer(&made).add_pointer(address);
  factory->fire_checked(&args);
  return made;
}

// The gate stays held while the factory runs, so that it cannot be removed (and
// destroyed) half-way. A factory may take a router's peer lock, so nobody may ask
// for a handler while holding one.
Ka_MessageHandler* Ka_HandlerFactories::create_for_port(uint16_t port, PeerAddress* address) {
  if (!address) return nullptr;
  GateLock lock(gate_);
  auto it = by_port_.find(port);
  return it == by_port_.end() ? nullptr : run(it->second, address);
}

Ka_MessageHandler* Ka_HandlerFactories::create_for_name(const char* name, PeerAddress* address) {
  if (!name || !address) return nullptr;
  GateLock lock(gate_);
  auto it = by_name_.find(key(name));
  return it == by_name_.end() ? nullptr : run(it->second, address);
}
