#pragma once
// The observable base of the library's value types: it owns a change list that it
// notifies after every change, so a label or a grid cell can follow the value
// without polling. parse and render let a panel or grid edit any value as text.

#include <cstddef>

#include "foundation/MsgCB.h"

class KaObject {
 public:
  KaObject() : changes_(this) {}
  // The copy shares the original's callbacks without owning them.
  KaObject(const KaObject& other) : changes_(other.changes_) {}
  // Assigning a value never hands this object's followers over to another list.
  KaObject& operator=(const KaObject&) { return *this; }
  virtual ~KaObject() = default;

  // Reads the value from text; false when the text is refused.
  virtual bool parse(const char* text) { return false; }
  // Writes the value as text into buffer (size bytes); false when it cannot.
  virtual bool render(size_t size, char* buffer) const { return false; }

  MsgCB& changes() { return changes_; }

 protected:
  MsgCB changes_;
};
