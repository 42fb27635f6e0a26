#include "net/peers/CloneMessages.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using wire::flip16;
using wire::flip32;

namespace {

// Copies at most max characters of text (null: none) into out and returns how many.
size_t copy_cut(char* out, const char* text, size_t max) {
  if (!text) return 0;
  size_t n = 0;
  while (n < max && text[n] != '\0') ++n;
  std::memcpy(out, text, n);
  return n;
}

// The text up to its NUL, looking at no more than size bytes.
std::string_view bounded_text(const char* text, size_t size) {
  const void* nul = std::memchr(text, '\0', size);
  return {text, nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size};
}

}  // namespace

CLONE_Key CLONE_Key::make(uint32_t message, uint32_t code, uint32_t second, int32_t modifiers,
                          uint32_t origin) {
  return CLONE_Key{wire::kHostMarker, 0, origin, message, code, second, modifiers};
}

void CLONE_Key::swap_fields() {
  reserved = flip16(reserved);
  origin = flip32(origin);
  message = flip32(message);
  code = flip32(code);
  second = flip32(second);
  modifiers = flip32(modifiers);
}

CLONE_Hotstring CLONE_Hotstring::make(uint32_t message, const char* text, uint32_t origin) {
  CLONE_Hotstring body{wire::kHostMarker, 0, origin, message, {}};
  copy_cut(body.text, text, kMaxText);
  return body;
}

void CLONE_Hotstring::swap_fields() {
  reserved = flip16(reserved);
  origin = flip32(origin);
  message = flip32(message);
}

// A peer may fill all 32 bytes; the last one always ends the text here.
void CLONE_Hotstring::fit(size_t) { text[kTextBytes - 1] = '\0'; }

std::string_view CLONE_Hotstring::text_view() const { return bounded_text(text, kTextBytes); }

CLONE_Mouse CLONE_Mouse::make(uint32_t message, uint32_t value, uint32_t point,
                              uint16_t first_short, uint16_t second_short, uint32_t origin) {
  return CLONE_Mouse{wire::kHostMarker, 0, origin, message, value, point, first_short, second_short};
}

uint32_t CLONE_Mouse::pack_point(int16_t x, int16_t y) {
  return static_cast<uint16_t>(x) | (uint32_t{static_cast<uint16_t>(y)} << 16);
}

void CLONE_Mouse::swap_fields() {
  reserved = flip16(reserved);
  origin = flip32(origin);
  message = flip32(message);
  value = flip32(value);
  point = flip32(point);
  first_short = flip16(first_short);
  second_short = flip16(second_short);
}

CLONE_ShortPair CLONE_ShortPair::make(uint16_t mode, uint16_t state, uint32_t origin) {
  return CLONE_ShortPair{wire::kHostMarker, mode, origin, state, 0};
}

void CLONE_ShortPair::swap_fields() {
  mode = flip16(mode);
  origin = flip32(origin);
  state = flip16(state);
  reserved = flip16(reserved);
}

CLONE_Ping CLONE_Ping::make(uint16_t state, uint32_t time) {
  return CLONE_Ping{wire::kHostMarker, state, time};
}

void CLONE_Ping::swap_fields() {
  state = flip16(state);
  time = flip32(time);
}

std::vector<uint8_t> CLONE_Command::build(uint32_t clone_id, uint32_t code, uint32_t a, uint32_t b,
                                          const char* text, uint32_t origin) {
  std::vector<uint8_t> bytes(kFixedSize + (text ? kMaxTextLength : 0), 0);
  CLONE_Command* body = in(bytes);
  body->marker = wire::kHostMarker;
  body->origin = origin;
  body->code = code;
  body->a = a;
  body->b = b;
  body->clone_id = clone_id;
  if (text) {
    size_t n = copy_cut(body->text(), text, kMaxTextLength - 1);
    body->text_length = static_cast<uint16_t>(n + 1);  // the NUL is already there
  }
  bytes.resize(body->size());
  return bytes;
}

CLONE_Command* CLONE_Command::in(std::vector<uint8_t>& bytes) {
  return bytes.size() < kFixedSize ? nullptr : reinterpret_cast<CLONE_Command*>(bytes.data());
}

std::string_view CLONE_Command::text_view() const {
  if (text_length == 0) return {};
  return bounded_text(text(), text_length);
}

void CLONE_Command::swap_fields() {
  text_length = flip16(text_length);
  origin = flip32(origin);
  code = flip32(code);
  a = flip32(a);
  b = flip32(b);
  clone_id = flip32(clone_id);
}

// The declared length may claim more than arrived or more than allowed; the text
// always ends in a NUL within what is kept, so a too-long text is cut to 1023.
void CLONE_Command::fit(size_t available) {
  size_t arrived = available > kFixedSize ? available - kFixedSize : 0;
  size_t kept = std::min<size_t>({text_length, arrived, kMaxTextLength});
  text_length = static_cast<uint16_t>(kept);
  if (kept > 0) text()[kept - 1] = '\0';
}

CLONE_RoundRobin_Add CLONE_RoundRobin_Add::make(uint32_t clone_id, uint32_t origin) {
  return CLONE_RoundRobin_Add{wire::kHostMarker, 0, origin, clone_id};
}

void CLONE_RoundRobin_Add::swap_fields() {
  reserved = flip16(reserved);
  origin = flip32(origin);
  clone_id = flip32(clone_id);
}

CLONE_RoundRobin_Key CLONE_RoundRobin_Key::make(uint32_t message, uint32_t code, uint32_t second,
                                                int32_t modifiers, uint32_t clone_id,
                                                uint32_t origin) {
  return CLONE_RoundRobin_Key{wire::kHostMarker, 0, origin, message, code, second, modifiers, clone_id};
}

std::vector<uint8_t> CLONE_RoundRobin_Key::build(uint32_t message, uint32_t code, uint32_t second,
                                                 int32_t modifiers, uint32_t clone_id, const char* label,
                                                 uint32_t origin) {
  const bool labelled = label && *label;
  std::vector<uint8_t> bytes(kFixedSize + (labelled ? kLabelBytes : 0), 0);
  CLONE_RoundRobin_Key fixed = make(message, code, second, modifiers, clone_id, origin);
  if (labelled) {
    copy_cut(reinterpret_cast<char*>(bytes.data()) + kFixedSize, label, kLabelBytes - 1);
    fixed.label_length = kLabelBytes;
  }
  std::memcpy(bytes.data(), &fixed, sizeof fixed);
  return bytes;
}

CLONE_RoundRobin_Key* CLONE_RoundRobin_Key::in(std::vector<uint8_t>& bytes) {
  return bytes.size() < kFixedSize ? nullptr : reinterpret_cast<CLONE_RoundRobin_Key*>(bytes.data());
}

std::string_view CLONE_RoundRobin_Key::label_view() const {
  if (label_length == 0) return {};
  return bounded_text(reinterpret_cast<const char*>(this) + kFixedSize, label_length);
}

void CLONE_RoundRobin_Key::fit(size_t available) {
  const size_t arrived = available > kFixedSize ? available - kFixedSize : 0;
  label_length = static_cast<uint16_t>(std::min<size_t>({label_length, arrived, kLabelBytes}));
  // A label that fills its bytes ends at the last one.
  if (label_length > 0) reinterpret_cast<char*>(this)[kFixedSize + label_length - 1] = '\0';
}

void CLONE_RoundRobin_Key::swap_fields() {
  label_length = flip16(label_length);
  origin = flip32(origin);
  message = flip32(message);
  code = flip32(code);
  second = flip32(second);
  modifiers = flip32(modifiers);
  clone_id = flip32(clone_id);
}

uint32_t CLONE_HeldKeys::key_word(uint32_t code) { return code & 0x7FFFFFFFu; }

uint32_t CLONE_HeldKeys::label_word(std::string_view label) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < label.size() && i < kLabelChars && label[i] != '\0'; ++i) {
    h ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(label[i])));
    h *= 16777619u;
  }
  return 0x80000000u | (h & 0x7FFFFFFFu);
}

std::vector<uint8_t> CLONE_HeldKeys::build(const std::vector<uint32_t>& words) {
  const size_t n = std::min(words.size(), kMaxWords);
  std::vector<uint8_t> bytes(kFixedSize + 4 * n, 0);
  CLONE_HeldKeys fixed{wire::kHostMarker, static_cast<uint16_t>(n),
                       static_cast<uint16_t>(words.size() > n ? kCutShort : 0), 0};
  std::memcpy(bytes.data(), &fixed, sizeof fixed);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t w = flip32(words[i]);
    std::memcpy(bytes.data() + kFixedSize + 4 * i, &w, sizeof w);
  }
  return bytes;
}

CLONE_HeldKeys* CLONE_HeldKeys::in(std::vector<uint8_t>& bytes) {
  return bytes.size() < kFixedSize ? nullptr : reinterpret_cast<CLONE_HeldKeys*>(bytes.data());
}

uint32_t CLONE_HeldKeys::word(size_t i) const {
  uint32_t w = 0;
  std::memcpy(&w, reinterpret_cast<const uint8_t*>(this) + kFixedSize + 4 * i, sizeof w);
  return flip32(w);
}

bool CLONE_HeldKeys::lists(uint32_t w) const {
  for (size_t i = 0; i < count; ++i) {
    if (word(i) == w) return true;
  }
  return false;
}

// The words keep their order on the wire: only the fixed fields turn.
void CLONE_HeldKeys::swap_fields() {
  count = flip16(count);
  flags = flip16(flags);
  reserved = flip16(reserved);
}

void CLONE_HeldKeys::fit(size_t available) {
  const size_t arrived = available > kFixedSize ? (available - kFixedSize) / 4 : 0;
  count = static_cast<uint16_t>(std::min<size_t>({count, arrived, kMaxWords}));
}
