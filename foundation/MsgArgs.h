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
  // Moving hands an owned buffer over instead of copying it (used when the list grows).
  MsgArg(MsgArg&& other) noexcept;
  MsgArg& operator=(MsgArg&& other) noexcept;
  ~MsgArg();

  // Frees an owned buffer and makes the element empty.
  void clear();

  // The 32-bit value of an integer-like element (kinds 3, 4, 5, 7, 8, 9; 0 for others).
  int32_t as_int() const;
  // A pointer element's pointer, or the owned buffer of text and blobs; null otherwise.
  void* as_pointer() const;
  // The text of a text element; null otherwise.
  const char* as_text() const;

 private:
  void copy_from(const MsgArg& other);
  void take_from(MsgArg& other) noexcept;
};

class MsgArgs {
 public:
  static constexpr uint16_t kInline = 6;
  static constexpr uint16_t kGrowBy = 5;

  // The most elements a list holds; appending beyond it adds nothing.
  static constexpr uint16_t kMaxCount = 0xFFFF;

  MsgArgs();
  ~MsgArgs();
  // A copy duplicates every element, owned text and blobs included.
  MsgArgs(const MsgArgs& other);
  MsgArgs& operator=(const MsgArgs& other);

  // Appenders return *this so a list can be built in one expression.
  // Text is read up to its NUL or length characters, whichever comes first; a
  // negative length means "measure it"; null text is an empty text.
  MsgArgs& add_text(const char* text, int length = -1);
  MsgArgs& add_blob(const void* data, uint32_t size);     // null data: an empty blob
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
  // The next free element, or null when the list is full.
  MsgArg* append();
  void free_items();

  MsgArg inline_[kInline];
  MsgArg* items_;
  uint16_t count_ = 0;
  uint16_t capacity_ = kInline;
};
