#include "net/MessageTypes.h"

#include <algorithm>
#include <iterator>

#include "net/CoreMessages.h"

namespace {

using B = MessageType;

constexpr MessageType kCore[] = {
    {core_msg::kPing, "ping", B::Fixed, sizeof(CORE_Ping)},
    {core_msg::kPingAck, "ping-ack", B::Fixed, sizeof(CORE_Ping)},
    {core_msg::kIgnored, "ignored", B::None, 0},
    {core_msg::kShutdown, "shutdown", B::None, 0},
    {core_msg::kPing64, "ping64", B::Fixed, sizeof(CORE_Ping64)},
    {core_msg::kPing64Ack, "ping64-ack", B::Fixed, sizeof(CORE_Ping64)},
    {core_msg::kTokenExchange, "token-exchange", B::Fixed, sizeof(CORE_TokenExchange)},
};

}  // namespace

namespace message_types {

std::span<const MessageType> core() { return kCore; }

const MessageType* find_in(std::span<const MessageType> table, uint16_t type) {
  auto it = std::find_if(table.begin(), table.end(),
                         [type](const MessageType& t) { return t.type == type; });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace message_types
