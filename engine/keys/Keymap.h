#pragma once
// A window's keymap: an ordered map from a key (the from key) to a hotstring (the
// to key). On the sending side a key becomes the action it stands for; on the
// receiving side the action becomes this window's own key again.

#include <map>
#include <vector>

#include "engine/keys/Key.h"
#include "foundation/MutexGate.h"

class IInput;

class Keymap {
 public:
  Keymap() = default;
  Keymap(const Keymap&) = delete;
  Keymap& operator=(const Keymap&) = delete;

  // False when the from key is there already: the existing entry stays.
  bool insert(const Key& from, const Key& to);
  void clear();
  size_t size() const;
  bool empty() const { return size() == 0; }
  // The entries in map order.
  std::vector<KeyPair> entries() const;

  // Sending side: the to key of the first entry whose from key has the key's code
  // and modifier bits; the key itself when there is none.
  Key translateOutward(const Key& key) const;

  // Receiving side: the from key of the first entry whose label equals the key's
  // text (ignoring case, and only in its first Key::kLabelChars characters), with a fresh message parameter made from its scan code.
  // Returns false, with out = the key itself, when no entry matches: the caller
  // drops a hotstring that this window has no key for. A key without text never
  // matches, so ordinary keys come back unchanged.
  bool translateInward(const Key& key, IInput* input, Key& out) const;

  MutexGate& gate() const { return gate_; }

 private:
  std::map<Key, Key> items_;
  mutable MutexGate gate_;
};
