#include "net/peers/CloneMessageTypes.h"

#include "net/MessageNames.h"
#include "net/peers/CloneMessages.h"

namespace {

using B = MessageType;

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
    {clone_msg::kHeldKeys, "clone.held-keys", B::WithText, CLONE_HeldKeys::kFixedSize},
};

}  // namespace

namespace clone_message_types {

std::span<const MessageType> table() { return kClone; }

const MessageType* find(uint16_t type) {
  if (const MessageType* t = message_types::find_in(message_types::core(), type)) return t;
  return message_types::find_in(kClone, type);
}

void add_names(MessageNames& names) { names.add_table(kClone); }

}  // namespace clone_message_types
