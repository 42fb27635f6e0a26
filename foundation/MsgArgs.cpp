#include "foundation/MsgArgs.h"

#include <cstring>
#include <utility>

namespace {

bool owns_buffer(uint16_t kind) { return kind == MsgArg::Text || kind == MsgArg::Blob; }

// A copy of n bytes, or null for nothing to copy.
uint8_t* duplicate(const void* data, uint32_t n) {
  if (!data || n == 0) return nullptr;
  auto* copy = new uint8_t[n];
  std::memcpy(copy, data, n);
  return copy;
}

// The length of text, reading no more than limit characters.
size_t bounded_length(const char* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n] != '\0') ++n;
  return n;
}

}  // namespace

// ---- MsgArg ----

MsgArg::MsgArg(const MsgArg& other) { copy_from(other); }

MsgArg& MsgArg::operator=(const MsgArg& other) {
  if (this != &other) {
    clear();
    copy_from(other);
  }
  return *this;
}

MsgArg::MsgArg(MsgArg&& other) noexcept { take_from(other); }

MsgArg& MsgArg::operator=(MsgArg&& other) noexcept {
  if (this != &other) {
    clear();
    take_from(other);
  }
  return *this;
}

MsgArg::~MsgArg() { clear(); }

void MsgArg::clear() {
  if (owns_buffer(kind)) delete[] value.blob;
  kind = Empty;
  value.ll = 0;
  size = 0;
}

void MsgArg::copy_from(const MsgArg& other) {
  kind = other.kind;
  size = other.size;
  if (owns_buffer(kind)) {
    value.blob = duplicate(other.value.blob, other.size);
    if (!value.blob) size = 0;
  } else {
    value = other.value;
  }
}

void MsgArg::take_from(MsgArg& other) noexcept {
  kind = other.kind;
  size = other.size;
  value = other.value;
  other.kind = Empty;
  other.value.ll = 0;
  other.size = 0;
}

int32_t MsgArg::as_int() const {
  switch (kind) {
    case Int32a:
    case Int32: return value.i;
    case Pointer: return static_cast<int32_t>(reinterpret_cast<uintptr_t>(value.p));
    case Int64: return static_cast<int32_t>(value.ll);
    case Char: return value.c;
    case Short: return value.s;
    default: return 0;
  }
}

void* MsgArg::as_pointer() const {
  switch (kind) {
    case Pointer: return value.p;
    case Text: return value.text;
    case Blob: return value.blob;
    default: return nullptr;
  }
}

const char* MsgArg::as_text() const { return kind == Text ? value.text : nullptr; }

// ---- MsgArgs ----

MsgArgs::MsgArgs() : items_(inline_) {}

MsgArgs::~MsgArgs() { free_items(); }

MsgArgs::MsgArgs(const MsgArgs& other) : items_(inline_) { *this = other; }

MsgArgs& MsgArgs::operator=(const MsgArgs& other) {
  if (this == &other) return *this;
  reset();
  for (uint16_t i = 0; i < other.count_; ++i) {
    MsgArg* slot = append();
    if (!slot) break;
    *slot = other.items_[i];
  }
  return *this;
}

void MsgArgs::free_items() {
  reset();
  if (items_ != inline_) delete[] items_;
  items_ = inline_;
  capacity_ = kInline;
}

void MsgArgs::reset() {
  for (uint16_t i = 0; i < count_; ++i) items_[i].clear();
  count_ = 0;
}

MsgArg* MsgArgs::append() {
  if (count_ == capacity_) {
    if (capacity_ == kMaxCount) return nullptr;
    uint32_t grown = static_cast<uint32_t>(capacity_) + kGrowBy;
    auto capacity = static_cast<uint16_t>(grown > kMaxCount ? kMaxCount : grown);
    auto* bigger = new MsgArg[capacity];  // value-initialised: every element empty
    for (uint16_t i = 0; i < count_; ++i) bigger[i] = std::move(items_[i]);
    if (items_ != inline_) delete[] items_;
    items_ = bigger;
    capacity_ = capacity;
  }
  return &items_[count_++];
}

MsgArgs& MsgArgs::add_text(const char* text, int length) {
  MsgArg* a = append();
  if (!a) return *this;
  // Never read past the caller's NUL, even when the given length is longer.
  size_t n = 0;
  if (text) n = length < 0 ? std::strlen(text) : bounded_length(text, static_cast<size_t>(length));
  if (n >= 0xFFFFFFFFu) n = 0xFFFFFFFEu;
  a->kind = MsgArg::Text;
  a->size = static_cast<uint32_t>(n + 1);
  a->value.text = new char[n + 1];
  if (n) std::memcpy(a->value.text, text, n);
  a->value.text[n] = '\0';
  return *this;
}

MsgArgs& MsgArgs::add_blob(const void* data, uint32_t size) {
  MsgArg* a = append();
  if (!a) return *this;
  a->kind = MsgArg::Blob;
  a->value.blob = duplicate(data, size);
  a->size = a->value.blob ? size : 0;
  return *this;
}

MsgArgs& MsgArgs::add_int(int32_t v) {
  if (MsgArg* a = append()) {
    a->kind = MsgArg::Int32;
    a->value.i = v;
  }
  return *this;
}

MsgArgs& MsgArgs::add_int3(int32_t v) {
  if (MsgArg* a = append()) {
    a->kind = MsgArg::Int32a;
    a->value.i = v;
  }
  return *this;
}

MsgArgs& MsgArgs::add_pointer(void* p) {
  if (MsgArg* a = append()) {
    a->kind = MsgArg::Pointer;
    a->value.p = p;
  }
  return *this;
}

MsgArgs& MsgArgs::add_float(float v) {
  if (MsgArg* a = append()) {
    a->kind = MsgArg::Float;
    a->value.f = v;
  }
  return *this;
}

MsgArgs& MsgArgs::add_int64(int64_t v) {
  if (MsgArg* a = append()) {
    a->kind = MsgArg::Int64;
    a->value.ll = v;
  }
  return *this;
}

MsgArgs& MsgArgs::add_char(char v) {
  if (MsgArg* a = append()) {
    a->kind = MsgArg::Char;
    a->value.c = v;
  }
  return *this;
}

MsgArgs& MsgArgs::add_short(int16_t v) {
  if (MsgArg* a = append()) {
    a->kind = MsgArg::Short;
    a->value.s = v;
  }
  return *this;
}
