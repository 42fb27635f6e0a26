#pragma once
// A [name] section of an INI file: its name and its fields in file order. The
// section owns its fields; the list is guarded, so searches, appends and removals
// on one section are atomic.

#include "foundation/GRDeque.h"
#include "foundation/IniField.h"
#include "foundation/KaString.h"
#include "foundation/MutexGate.h"

class DAR;

class IniSection {
 public:
  explicit IniSection(const char* name = nullptr);
  // Copies the name and every field, in order.
  IniSection(const IniSection& other);
  IniSection& operator=(const IniSection&) = delete;
  virtual ~IniSection();

  // Destroys every field.
  virtual void clear();
  // Destroys the first field with that key; false when there is none.
  virtual bool remove_field(const char* key);
  // Reads a "[name]" header and the fields after it, up to the next "[" or the end
  // of the file. False when no header was read (the end of the file came first).
  virtual bool load(DAR& in);
  // Writes "[name]\n", the fields and a blank line; false when a write failed.
  virtual bool save(DAR& out) const;

  // The first field with that key (ignoring case), or null.
  IniField* find_field(const char* key) const;
  // Appends a new field and returns it.
  IniField* add_field(const char* key, const char* value);

  // The name matches ignoring case; absent matches only null.
  bool has_name(const char* name) const;

  KaString& name() { return name_; }
  const KaString& name() const { return name_; }
  GRDeque<IniField*, MutexGate>& fields() const { return fields_; }

 private:
  KaString name_;
  mutable GRDeque<IniField*, MutexGate> fields_;
};
