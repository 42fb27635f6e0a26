#pragma once
// The one value type for a key: a stroke seen by the hook, a hotkey from the
// settings, an entry of the key lists, a mouse button, or a hotstring (a named
// action that stands in for a key and carries a text label instead).
//
// Keys are copied many times on a key's way into the windows (into every window's
// job, through the keymaps, into the held-key books). A label never changes once
// made, so copies share it: a key without label holds no string at all, and copying
// a hotstring makes none either.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/KaString.h"

class Key {
 public:
  // Bit 25 of the second number marks a hotstring; a message parameter never has it.
  static constexpr uint32_t kHotstringBit = 0x2000000;
  // Modifier bits.
  static constexpr int32_t kLShift = 1, kRShift = 2, kLCtrl = 4, kRCtrl = 8, kLAlt = 16, kRAlt = 32;

  // Labels are told apart by their first kLabelChars characters: a peer receives
  // no more of them (the hotstring message's 32-byte text), so a window matches a
  // received label the same way as one typed on this PC.
  static constexpr size_t kLabelChars = 31;

  // Shift, Ctrl and Alt, generic (16 to 18) or left and right (160 to 165).
  static bool modifierCode(uint32_t code) { return (code >= 16 && code <= 18) || (code >= 160 && code <= 165); }
  // The modifier bit of a left or right modifier's code (160 to 165), else 0.
  static int32_t modifierBit(uint32_t code) { return code >= 160 && code <= 165 ? 1 << (code - 160) : 0; }

  Key() = default;
  Key(uint32_t code, uint32_t second, int32_t modifiers, const char* text = nullptr);
  // A hotstring with the given label (by the text rule).
  explicit Key(const char* text);
  Key(const Key& other) = default;
  Key& operator=(const Key& other) = default;

  // The text rule: null clears the text; trailing blanks go; an empty result clears
  // the text; otherwise the key becomes a hotstring with that label.
  void set_text(const char* text);

  bool unset() const { return code_ == 0 && second_ == 0; }
  bool hotstring() const { return (second_ & kHotstringBit) != 0; }

  // Same code and modifiers, or else the same (non-empty) text ignoring case.
  bool operator==(const Key& other) const;
  bool operator!=(const Key& other) const { return !(*this == other); }
  // By code, then second number, then modifier bits, then text (byte-wise, empty first).
  bool operator<(const Key& other) const;

  // The display name ("LCTRL+F1", "<NULL>", a hotstring's label, ...).
  std::string name() const;

  uint32_t code() const { return code_; }
  uint32_t second() const { return second_; }
  int32_t modifiers() const { return modifiers_; }
  // The label; an absent string when the key has none.
  const KaString& text() const;
  void set_code(uint32_t c) { code_ = c; }
  void set_second(uint32_t s) { second_ = s; }
  void set_modifiers(int32_t m) { modifiers_ = m; }

 private:
  uint32_t code_ = 0;
  uint32_t second_ = 0;
  int32_t modifiers_ = 0;
  std::shared_ptr<const KaString> text_;  // null: no label
};

// A from/to pair: the row of the keymap and mouse-map editors.
struct KeyPair {
  Key from;
  Key to;
};
