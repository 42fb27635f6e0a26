#pragma once
// The clone messages (201 to 223) as message types: name (where one is given) and
// the size of each body's fixed part.

#include <cstdint>
#include <span>

#include "net/MessageTypes.h"

class MessageNames;

namespace clone_message_types {

// The clone messages, ordered by type.
std::span<const MessageType> table();
// The entry for a core or clone message type, or null when the type is unknown.
const MessageType* find(uint16_t type);
// Enters the clone messages' names into names.
void add_names(MessageNames& names);

}  // namespace clone_message_types
