#pragma once
// One key=value line of an INI file. Key and value may each be absent (no text),
// which is not the same as empty: a key read without a value is absent-valued.

#include "foundation/KaString.h"

class DAR;

class IniField {
 public:
  IniField() = default;
  // Null texts are absent.
  IniField(const char* key, const char* value);
  IniField(const IniField& other);
  IniField& operator=(const IniField&) = delete;
  virtual ~IniField() = default;

  // Reads "key=value" up to the line end. Lines without "=" are skipped; a "[" or
  // "]" before "=" is put back and nothing is read (false), as at the end of the file.
  virtual bool load(DAR& in);
  // Writes "key=value\n", "key\n" without a value, nothing without a key; false when
  // a write failed.
  virtual bool save(DAR& out) const;

  // The key matches ignoring case; an absent key matches nothing.
  bool has_key(const char* key) const;

  KaString& key() { return key_; }
  KaString& value() { return value_; }
  const KaString& key() const { return key_; }
  const KaString& value() const { return value_; }

 private:
  KaString key_;
  KaString value_;
};
