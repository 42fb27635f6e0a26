#pragma once
// The process-wide registry that tells a dispatch which kind of handler to make:
// one factory per local port (for datagrams from new peers) and one per name (for
// connections we open). A factory is a callback fired with [pointer to the result
// slot (Ka_MessageHandler**), pointer to the peer's PeerAddress]; it stores the new
// handler into the slot.

#include <cstdint>
#include <map>
#include <string>

#include "foundation/MutexGate.h"

class Callback;
class Ka_MessageHandler;
struct PeerAddress;

class Ka_HandlerFactories {
 public:
  // Made on first use under a process-wide gate; lives for the process.
  static Ka_HandlerFactories& instance();

  ~Ka_HandlerFactories();
  Ka_HandlerFactories(const Ka_HandlerFactories&) = delete;
  Ka_HandlerFactories& operator=(const Ka_HandlerFactories&) = delete;

  // 0 and the registry owns the factory; -1 (the caller keeps it) when the port or
  // name already has one, or without factory or name.
  int add_for_port(uint16_t port, Callback* factory);
  int add_for_name(const char* name, Callback* factory);
  // Destroys the factory; false when there was none.
  bool remove_for_port(uint16_t port);
  bool remove_for_name(const char* name);

  // The handler the factory made for address, or null (no factory, or it made none).
  Ka_MessageHandler* create_for_port(uint16_t port, PeerAddress* address);
  Ka_MessageHandler* create_for_name(const char* name, PeerAddress* address);

 private:
  Ka_HandlerFactories() = default;
  static Ka_MessageHandler* run(Callback* factory, PeerAddress* address);
  static std::string key(const char* name);

  MutexGate gate_;
  std::map<uint16_t, Callback*> by_port_;
  std::map<std::string, Callback*> by_name_;  // names compare without regard to case
};
