#pragma once
// The typed argument list that travels with a notification. Six elements live
// inline; a longer list moves to a heap array that grows by five at a time.

#include <cstdint>

// One element: a kind tag, an 8-byte value and, for text and blobs, a byte count.
struct MsgArg {
  enum Kind : uint16_t {
    Empty = 0,
    Text = 1,    // owned copy including the terminating NUL; size = length + 1
    Blob = 2,    // owned copy of size bytes
    Int32a = 3,
    Int32 = 4,   // ints, message ids, window handles, times
    Pointer = 5, // not owned
    Float = 6,
    Int64 = 7,
    Char = 8,    // char or bool
    Short = 9,
  };

  uint16_t kind = Empty;
  union {
    int32_t i;
    int64_t ll;
    void* p;
    float f;
    char c;
    int16_t s;
    char* text;
    uint8_t* blob;
  } value{};
  uint32_t size = 0;

  MsgArg() = default;
  MsgArg(const MsgArg& other);
  MsgArg& operator=(const MsgArg& other);
  ~MsgArg();

  // Frees an owned buffer and makes the element empty.
  void clear();

  // The 32-bit value of an integer-like element (0 for others).
  int32_t as_int() const;
  void* as_pointer() const;
  const char* as_text() const;
};

class MsgArgs {
 public:
  static constexpr uint16_t kInline = 6;
  static constexpr uint16_t kGrowBy = 5;

  MsgArgs();
  ~MsgArgs();
  MsgArgs(const MsgArgs&) = delete;
  MsgArgs& operator=(const MsgArgs&) = delete;

  // Appenders return *this so a list can be built in one expression.
  MsgArgs& add_text(const char* text, int length = -1);  // -1: measured
  MsgArgs& add_blob(const void* data, uint32_t size);
  MsgArgs& add_int(int32_t v);                           // kind 4
  MsgArgs& add_int3(int32_t v);                          // kind 3
  MsgArgs& add_pointer(void* p);
  MsgArgs& add_float(float v);
  MsgArgs& add_int64(int64_t v);
  MsgArgs& add_char(char v);
  MsgArgs& add_short(int16_t v);

  // Clears every element (freeing owned buffers) but keeps the array.
  void reset();

  uint16_t count() const { return count_; }
  uint16_t capacity() const { return capacity_; }
  bool on_heap() const { return items_ != inline_; }
  // Element i, or null past the end.
  const MsgArg* at(uint16_t i) const { return i < count_ ? &items_[i] : nullptr; }
  MsgArg* at(uint16_t i) { return i < count_ ? &items_[i] : nullptr; }

 private:
  MsgArg& append();

  MsgArg inline_[kInline];
  MsgArg* items_;
  uint16_t count_ = 0;
  uint16_t capacity_ = kInline;
};
