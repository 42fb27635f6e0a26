#include "MessageTypes.h"

#include <algorithm>
#include <iterator>

#include "CloneMessages.h"
#include "CoreMessages.h"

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

constexpr MessageType kClone[] = {
    {clone_msg::kPing, "clone.ping", B::Fixed, sizeof(CLONE_Ping)},
    {clone_msg::kPingAck, "clone.ping-ack", B::Fixed, sizeof(CLONE_Ping)},
    {clone_msg::kConnectionTest, "clone.connection-test", B::None, 0},
    {clone_msg::kKey, "clone.key", B::Fixed, sizeof(CLONE_Key)},
    {clone_msg::kStart, "clone.start", B::NotHandled, 0},
    {clone_msg::kStop, "clone.stop", B::NotHandled, 0},
    {clone_msg::kReqStatus, "clone.req-status", B::None, 0},
    {clone_msg::kRrAdded, nullptr, B::Fixed, sizeof(CLONE_RoundRobin_Add)},
    {clone_msg::kCloneRemoved, nullptr, B::Fixed, sizeof(CLONE_RoundRobin_Add)},
    {clone_msg::kRrKey, nullptr, B::Fixed, sizeof(CLONE_RoundRobin_Key)},
    {clone_msg::kRrReset, nullptr, B::Fixed, sizeof(CLONE_RoundRobin_Add)},
    {clone_msg::kCommand, nullptr, B::WithText, CLONE_Command::kFixedSize},
    {clone_msg::kMouse, "clone.mouse", B::Fixed, sizeof(CLONE_Mouse)},
    {clone_msg::kMouseMoveTo, nullptr, B::Fixed, sizeof(CLONE_Mouse)},
    {clone_msg::kHotstring, "clone.hotstring", B::Fixed, sizeof(CLONE_Hotstring)},
    {clone_msg::kRrRemoved, nullptr, B::Fixed, sizeof(CLONE_RoundRobin_Add)},
    {clone_msg::kUpdate, "clone.update", B::WithText, CLONE_Command::kFixedSize},
    {clone_msg::kReqUpdate, nullptr, B::None, 0},
    {clone_msg::kPeerName, nullptr, B::Fixed, sizeof(CLONE_Hotstring)},
    {clone_msg::kMode, nullptr, B::Fixed, sizeof(CLONE_ShortPair)},
};

const MessageType* find_in(std::span<const MessageType> table, uint16_t type) {
  auto it = std::find_if(table.begin(), table.end(),
                         [type](const MessageType& t) { return t.type == type; });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace

namespace message_types {

std::span<const MessageType> core() { return kCore; }
std::span<const MessageType> clone() { return kClone; }

const MessageType* find(uint16_t type) {
  if (const MessageType* t = find_in(kCore, type)) return t;
  return find_in(kClone, type);
}

}  // namespace message_types
