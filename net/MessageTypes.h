#pragma once
// The message types of the transport, with its name (where it has one) and the
// size of its body's fixed part. The name table is filled from here, and the size
// tells how many payload bytes a packet of the type needs before it is delivered.

#include <cstddef>
#include <cstdint>
#include <span>

struct MessageType {
  enum Body : uint8_t {
    None,        // no body; nothing to convert
    Fixed,       // a body of exactly body_size bytes
    WithText,    // body_size fixed bytes, then as many as it declares (a text, a list)
    NotHandled,  // known but never handled
  };
  uint16_t type;
  const char* name;  // null for types without a name in the table
  Body body;
  size_t body_size;  // the fixed part; 0 without body
};

namespace message_types {

// The core messages (51 to 60), ordered by type. The clone protocol keeps its own
// table beside its bodies (net/peers/CloneMessageTypes.h).
std::span<const MessageType> core();

// The entry for type in table, or null when the table does not know it.
const MessageType* find_in(std::span<const MessageType> table, uint16_t type);

}  // namespace message_types
