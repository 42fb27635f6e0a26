#pragma once
// The clone protocol's messages between peer PCs. Bodies are packed wire layouts;
// the multi-byte fields are in network order on the wire (see MessageBody.h for the
// conversions). Every clone body carries the message id of its origin, so that a
// message passed around a group of PCs is recognised where it has been before.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "net/MessageBody.h"
#include "net/WireOrder.h"

namespace clone_msg {
constexpr uint16_t kPing = 201;            // CLONE_Ping, answered with 202
constexpr uint16_t kPingAck = 202;         // CLONE_Ping
constexpr uint16_t kConnectionTest = 205;  // no body
constexpr uint16_t kKey = 207;             // CLONE_Key
constexpr uint16_t kStart = 208;           // not handled
constexpr uint16_t kStop = 209;            // not handled
constexpr uint16_t kReqStatus = 210;       // no body
constexpr uint16_t kRrAdded = 211;         // CLONE_RoundRobin_Add: a clone joined
constexpr uint16_t kCloneRemoved = 212;    // CLONE_RoundRobin_Add: a clone left
constexpr uint16_t kRrKey = 213;           // CLONE_RoundRobin_Key
constexpr uint16_t kRrReset = 214;         // CLONE_RoundRobin_Add: restart every rotation
constexpr uint16_t kCommand = 215;         // CLONE_Command: window command or command line
constexpr uint16_t kMouse = 216;           // CLONE_Mouse
constexpr uint16_t kMouseMoveTo = 217;     // CLONE_Mouse: move this PC's pointer
constexpr uint16_t kHotstring = 218;       // CLONE_Hotstring
constexpr uint16_t kRrRemoved = 219;       // CLONE_RoundRobin_Add: left the rotation
constexpr uint16_t kUpdate = 220;          // CLONE_Command: a clone's name (code 118)
constexpr uint16_t kReqUpdate = 221;       // no body: "tell me your clones' names"
constexpr uint16_t kPeerName = 222;        // CLONE_Hotstring: the sending PC's name
constexpr uint16_t kMode = 223;            // CLONE_ShortPair
constexpr uint16_t kHeldKeys = 224;        // CLONE_HeldKeys: what the sender holds pressed through the link
}  // namespace clone_msg

// Command codes of CLONE_Command.
namespace clone_cmd {
constexpr uint32_t kBringToFront = 101;
constexpr uint32_t kCloseApplication = 102;
constexpr uint32_t kMinimise = 103;
constexpr uint32_t kRestore = 104;
constexpr uint32_t kCommandLine = 110;
constexpr uint32_t kName = 118;
}  // namespace clone_cmd

// Mode numbers of CLONE_ShortPair.
namespace clone_mode {
constexpr uint16_t kOverride = 0;
constexpr uint16_t kDoNotPass = 1;
constexpr uint16_t kRoundRobin = 2;
constexpr uint16_t kKeymaps = 3;
constexpr uint16_t kClickPassing = 4;
}  // namespace clone_mode

#pragma pack(push, 1)

// A key (207): window message and the key's code, second number and modifier bits.
struct CLONE_Key {
  static constexpr size_t kFixedSize = 24;
  uint16_t marker;
  uint16_t reserved;
  uint32_t origin;
  uint32_t message;
  uint32_t code;
  uint32_t second;
  int32_t modifiers;

  static CLONE_Key make(uint32_t message, uint32_t code, uint32_t second, int32_t modifiers,
                        uint32_t origin);
  void swap_fields();
};

// A hotstring (218) or the sending PC's name (222, message 0). The text is NUL-padded;
// a received text is always cut to kMaxText characters.
struct CLONE_Hotstring {
  static constexpr size_t kFixedSize = 44;
  static constexpr size_t kTextBytes = 32;
  static constexpr size_t kMaxText = kTextBytes - 1;
  uint16_t marker;
  uint16_t reserved;
  uint32_t origin;
  uint32_t message;
  char text[kTextBytes];

  // A longer text is cut to kMaxText characters; null is an empty text.
  static CLONE_Hotstring make(uint32_t message, const char* text, uint32_t origin);
  void swap_fields();
  void fit(size_t available);
  std::string_view text_view() const;
};

// A mouse event (216, 217), in the order the engine's mouse delivery takes it.
struct CLONE_Mouse {
  static constexpr size_t kFixedSize = 24;
  uint16_t marker;
  uint16_t reserved;
  uint32_t origin;
  uint32_t message;
  uint32_t value;
  uint32_t point;  // x in the low 16 bits, y in the high 16 bits
  uint16_t first_short;
  uint16_t second_short;

  static CLONE_Mouse make(uint32_t message, uint32_t value, uint32_t point, uint16_t first_short,
                          uint16_t second_short, uint32_t origin);
  static uint32_t pack_point(int16_t x, int16_t y);
  int16_t x() const { return static_cast<int16_t>(point & 0xFFFF); }
  int16_t y() const { return static_cast<int16_t>(point >> 16); }
  void swap_fields();
};

// A mode switch (223): which mode (clone_mode) and its new state (0 off).
struct CLONE_ShortPair {
  static constexpr size_t kFixedSize = 12;
  uint16_t marker;
  uint16_t mode;
  uint32_t origin;
  uint16_t state;
  uint16_t reserved;

  static CLONE_ShortPair make(uint16_t mode, uint16_t state, uint32_t origin);
  void swap_fields();
};

// The clone protocol's heartbeat (201) and its answer (202).
struct CLONE_Ping {
  static constexpr size_t kFixedSize = 8;
  uint16_t marker;
  uint16_t state;
  uint32_t time;

  static CLONE_Ping make(uint16_t state, uint32_t time);
  void swap_fields();
};

// A window command or command line (215), or a clone's name (220): 24 fixed bytes,
// then text_length bytes of NUL-terminated text. text_length counts the NUL and is
// at most kMaxTextLength; a longer text is cut to kMaxTextLength - 1 characters.
// A body reached through body_at() has its text length clamped to the bytes that
// arrived and its text ends in a NUL inside them.
struct CLONE_Command {
  static constexpr size_t kFixedSize = 24;
  static constexpr uint16_t kMaxTextLength = 1024;
  uint16_t marker;
  uint16_t text_length;
  uint32_t origin;
  uint32_t code;
  uint32_t a;
  uint32_t b;
  uint32_t clone_id;

  // The whole body in host order, ready for body_to_network(); text null gives a
  // text length of 0, otherwise the text (cut) with its NUL.
  static std::vector<uint8_t> build(uint32_t clone_id, uint32_t code, uint32_t a, uint32_t b,
                                    const char* text, uint32_t origin);
  // The body inside bytes made by build().
  static CLONE_Command* in(std::vector<uint8_t>& bytes);

  size_t size() const { return kFixedSize + text_length; }
  // The text bytes that follow the fixed part (valid for text_length bytes).
  char* text() { return reinterpret_cast<char*>(this) + kFixedSize; }
  const char* text() const { return reinterpret_cast<const char*>(this) + kFixedSize; }
  // The text up to its NUL; empty when the body has no text.
  std::string_view text_view() const;
  void swap_fields();
  void fit(size_t available);
};

// A clone joining or leaving (211, 212, 219) or a rotation reset (214).
struct CLONE_RoundRobin_Add {
  static constexpr size_t kFixedSize = 12;
  // In a 212, flags: the sender lost its way to the window, which may still be there
  // (earlier versions send 0 and read every 212 as "gone", so these go only to PCs
  // that say in their token exchange that they read them).
  static constexpr uint16_t kRouteLost = 1;
  // In a 212: follow your way to the window and pass this on along it, with its
  // origin; a PC that sees the origin again knows its way leads round in a circle.
  static constexpr uint16_t kRouteProbe = 2;
  uint16_t marker;
  uint16_t reserved;
  uint32_t origin;
  uint32_t clone_id;

  static CLONE_RoundRobin_Add make(uint32_t clone_id, uint32_t origin);
  void swap_fields();
};

// A round-robin key for one clone of another PC (213). A hotstring's label follows
// the 28 fixed bytes: label_length bytes (kLabelBytes, NUL-padded), declared in the
// field that earlier versions send as 0 and ignore. The PC that owns the window
// types the label as that window's own key.
struct CLONE_RoundRobin_Key {
  static constexpr size_t kFixedSize = 28;
  static constexpr size_t kLabelBytes = 32;
  uint16_t marker;
  uint16_t label_length;
  uint32_t origin;
  uint32_t message;
  uint32_t code;
  uint32_t second;
  int32_t modifiers;
  uint32_t clone_id;

  static CLONE_RoundRobin_Key make(uint32_t message, uint32_t code, uint32_t second,
                                   int32_t modifiers, uint32_t clone_id, uint32_t origin);
  // The whole body in host order, ready for body_to_network(): the fixed part, and
  // the label (cut to kLabelBytes - 1 characters) when it is not empty.
  static std::vector<uint8_t> build(uint32_t message, uint32_t code, uint32_t second, int32_t modifiers,
                                    uint32_t clone_id, const char* label, uint32_t origin);
  static CLONE_RoundRobin_Key* in(std::vector<uint8_t>& bytes);
  size_t size() const { return kFixedSize + label_length; }
  // The label up to its NUL; empty when none came.
  std::string_view label_view() const;
  void swap_fields();
  // The declared label length is cut to what arrived and to kLabelBytes.
  void fit(size_t available);
};

// What the sending PC holds pressed through this link (224): the keys it sent this
// peer and has not let go of, one word each. Only the two ends of the link read it:
// it carries no origin, is never passed on, and earlier versions have no handler
// for the type and drop it. The words follow the 8 fixed bytes, each in network
// order and read in place (word()); count is cut to the words that arrived. A list
// with kCutShort set names only some of the keys held, so nothing is let go of by it.
struct CLONE_HeldKeys {
  static constexpr size_t kFixedSize = 8;
  static constexpr size_t kMaxWords = 64;
  static constexpr uint16_t kCutShort = 1;
  uint16_t marker;
  uint16_t count;
  uint16_t flags;
  uint16_t reserved;

  // A plain key's word: its code, below bit 31. A hotstring's: bit 31 and its label's
  // first kLabelChars characters without regard to case, folded into 31 bits (32-bit
  // FNV-1a over the lower-case characters).
  static constexpr size_t kLabelChars = 31;
  static uint32_t key_word(uint32_t code);
  static uint32_t label_word(std::string_view label);

  // The whole body in host order, ready for body_to_network(): at most kMaxWords
  // words, kCutShort when there were more.
  static std::vector<uint8_t> build(const std::vector<uint32_t>& words);
  static CLONE_HeldKeys* in(std::vector<uint8_t>& bytes);
  size_t size() const { return kFixedSize + 4 * size_t{count}; }
  uint32_t word(size_t i) const;
  bool lists(uint32_t word) const;
  void swap_fields();
  void fit(size_t available);
};

#pragma pack(pop)

static_assert(sizeof(CLONE_Key) == 24 && offsetof(CLONE_Key, origin) == 4 &&
              offsetof(CLONE_Key, message) == 8 && offsetof(CLONE_Key, code) == 12 &&
              offsetof(CLONE_Key, second) == 16 && offsetof(CLONE_Key, modifiers) == 20);
static_assert(sizeof(CLONE_Hotstring) == 44 && offsetof(CLONE_Hotstring, origin) == 4 &&
              offsetof(CLONE_Hotstring, message) == 8 && offsetof(CLONE_Hotstring, text) == 12);
static_assert(sizeof(CLONE_Mouse) == 24 && offsetof(CLONE_Mouse, origin) == 4 &&
              offsetof(CLONE_Mouse, message) == 8 && offsetof(CLONE_Mouse, value) == 12 &&
              offsetof(CLONE_Mouse, point) == 16 && offsetof(CLONE_Mouse, first_short) == 20 &&
              offsetof(CLONE_Mouse, second_short) == 22);
static_assert(sizeof(CLONE_ShortPair) == 12 && offsetof(CLONE_ShortPair, mode) == 2 &&
              offsetof(CLONE_ShortPair, origin) == 4 && offsetof(CLONE_ShortPair, state) == 8 &&
              offsetof(CLONE_ShortPair, reserved) == 10);
static_assert(sizeof(CLONE_Ping) == 8 && offsetof(CLONE_Ping, state) == 2 &&
              offsetof(CLONE_Ping, time) == 4);
static_assert(sizeof(CLONE_Command) == 24 && offsetof(CLONE_Command, text_length) == 2 &&
              offsetof(CLONE_Command, origin) == 4 && offsetof(CLONE_Command, code) == 8 &&
              offsetof(CLONE_Command, a) == 12 && offsetof(CLONE_Command, b) == 16 &&
              offsetof(CLONE_Command, clone_id) == 20);
static_assert(sizeof(CLONE_RoundRobin_Add) == 12 && offsetof(CLONE_RoundRobin_Add, origin) == 4 &&
              offsetof(CLONE_RoundRobin_Add, clone_id) == 8);
static_assert(sizeof(CLONE_RoundRobin_Key) == 28 && offsetof(CLONE_RoundRobin_Key, origin) == 4 &&
              offsetof(CLONE_RoundRobin_Key, label_length) == 2 &&
              offsetof(CLONE_RoundRobin_Key, message) == 8 &&
              offsetof(CLONE_RoundRobin_Key, code) == 12 &&
              offsetof(CLONE_RoundRobin_Key, modifiers) == 20 &&
              offsetof(CLONE_RoundRobin_Key, clone_id) == 24);
static_assert(sizeof(CLONE_HeldKeys) == 8 && offsetof(CLONE_HeldKeys, count) == 2 &&
              offsetof(CLONE_HeldKeys, flags) == 4 && offsetof(CLONE_HeldKeys, reserved) == 6);
