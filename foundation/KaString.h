#pragma once
// The library's guarded, observable text. A string is either absent (no text at all)
// or holds a NUL-terminated text, possibly empty; the two states are different
// (an INI key written without a value is absent, not empty). Every change is made
// under the string's gate and then reported to its change list with
// [pointer to the text, pointer to the text, pointer to the string].
//
// Positions are character indexes; -1 means "the end" where an operation says so.
// A position outside the text makes the operation do nothing and return false.

#include <cstdarg>
#include <cstddef>
#include <string>

#include "foundation/KaObject.h"
#include "foundation/MutexGate.h"

class KaString : public KaObject {
 public:
  KaString() = default;
  KaString(const char* text);  // null gives an absent string
  // A copy is a new value: it has the text, but no followers of its own yet.
  KaString(const KaString& other);
  ~KaString() override;

  // Numbers are written in decimal, or in hexadecimal when hex() is set (integers
  // only). The text is the same on every platform: a 64-bit value prints all of it.
  explicit KaString(int v);
  explicit KaString(short v);
  explicit KaString(unsigned short v);
  explicit KaString(unsigned int v);
  explicit KaString(long v);
  explicit KaString(unsigned long v);
  explicit KaString(long long v);
  explicit KaString(unsigned long long v);
  explicit KaString(float v);
  explicit KaString(double v);
  explicit KaString(bool v);

  KaString& operator=(const KaString& other);
  KaString& operator=(const char* text);  // null makes the string absent
  KaString& operator=(int v);
  KaString& operator=(short v);
  KaString& operator=(unsigned short v);
  KaString& operator=(unsigned int v);
  KaString& operator=(long v);
  KaString& operator=(unsigned long v);
  KaString& operator=(long long v);
  KaString& operator=(unsigned long long v);
  KaString& operator=(float v);
  KaString& operator=(double v);
  KaString& operator=(bool v);

  // Assigns the text; false (and nothing changes) for null.
  virtual bool set(const char* text);
  // Copies the text into buffer, cut to size - 1 characters ("" when absent);
  // false for a null buffer or size 0.
  virtual bool get(size_t size, char* buffer) const;
  // printf into the string; returns the new text.
  virtual const char* format(const char* fmt, ...);
  // The new length, or -1 (string unchanged) for a null or unprintable format.
  virtual int vformat(const char* fmt, va_list args);

  bool parse(const char* text) override { return set(text); }
  bool render(size_t size, char* buffer) const override { return get(size, buffer); }

  // Nothing for null or empty text / NUL.
  bool append(const char* text);
  bool append(char c);
  // position -1 is the end.
  bool insert(int position, char c);
  bool insert(int position, const char* text);
  // Removes [from, to). from and to both -1: the last character; from -1 alone: the
  // first to characters; to -1 alone: everything from from on.
  bool erase(int from, int to);
  // Removes the first n characters; more than the length leaves an empty text.
  bool drop_first(int n);
  // Frees the text: the string becomes absent.
  void clear();

  KaString operator+(const char* text) const;
  KaString operator+(const KaString& other) const;
  KaString& operator+=(const char* text) {
    append(text);
    return *this;
  }

  // Equal ignoring case; two absent strings are equal, absent and present are not.
  bool operator==(const KaString& other) const;
  bool operator==(const char* text) const;
  // Byte order (unsigned); an empty or absent text comes before every other text.
  bool operator<(const KaString& other) const;

  // Unsigned byte order with null and "" first.
  static int order(const char* a, const char* b);

  // The text, or null when absent. The pointer is valid until the next change.
  const char* text() const { return text_; }
  // The text, or "" when absent. Like text(), only for the thread that changes the
  // string, or while its gate is held.
  const char* c_str() const { return text_ ? text_ : ""; }
  // The text ("" when absent) copied under the gate: for a reader on any thread.
  std::string copy() const;
  size_t length() const { return length_; }
  bool absent() const { return text_ == nullptr; }
  bool empty() const { return length_ == 0; }

  bool hex() const { return hex_ != 0; }
  void set_hex(bool on) { hex_ = on ? 1 : 0; }

  MutexGate& gate() const { return gate_; }

 private:
  // Replaces the text with n characters of p (p may point into the text); false
  // when memory runs out.
  bool assign(const char* p, size_t n);
  void release_text();
  // Tells the change list; called after the gate is released.
  void notify();
  template <typename F>
  bool change(F&& f);
  // printf into a fresh buffer; n receives the length. Null when unprintable.
  static char* print(const char* fmt, va_list args, int& n);
  void assign_u64(unsigned long long v);

  mutable MutexGate gate_;
  char* text_ = nullptr;
  size_t length_ = 0;
  size_t capacity_ = 0;
  unsigned char hex_ = 0;
};
