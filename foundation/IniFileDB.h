#pragma once
// An INI file held in memory: sections in file order, each with its fields in file
// order. Names and keys compare ignoring case and are otherwise exact (spaces
// count). A setting read while missing is stored with its default, so it is in the
// file after the next save.
//
// A save never leaves a half-written file: the text goes to a temporary file in the
// same folder, which then replaces the old file in one step. If anything fails on
// the way, the old file stays as it was and save returns false.

#include <string>

#include "foundation/GRDeque.h"
#include "foundation/IniSection.h"
#include "foundation/KaString.h"
#include "foundation/MutexGate.h"

class DAR;

class IniFileDB {
 public:
  IniFileDB() = default;
  // Copies the path and every section and field, in order.
  IniFileDB(const IniFileDB& other);
  IniFileDB& operator=(const IniFileDB&) = delete;
  virtual ~IniFileDB();

  virtual void clear();
  // The first field with that key in the first section with that name, or null.
  virtual IniField* find_field(const char* section, const char* key);
  virtual IniSection* find_section(const char* name);
  // The value when present; otherwise def, which is then stored under section and
  // key (section and field appended as needed). Null section or key: def, nothing
  // stored. The text returned is valid until the field next changes.
  virtual const char* get(const char* section, const char* key, const char* def);
  // False for a null section or key; otherwise replaces or appends; true.
  virtual bool set(const char* section, const char* key, const char* value);
  // Removes the first matching field of the first matching section.
  virtual bool remove_key(const char* section, const char* key);
  // Replaces the contents with the file's; false (and empty) when it cannot be
  // opened. Whatever cannot be read as sections and fields is skipped.
  virtual bool load(const char* path);
  // Writes every section to path (see above); false when the file was not replaced.
  virtual bool save(const char* path);

  // The path last loaded or saved (remembered even when that failed).
  const KaString& path() const { return path_; }
  GRDeque<IniSection*, MutexGate>& sections() { return sections_; }

 private:
  // The first section with that name, appended when there is none.
  IniSection* section_for(const char* name);
  bool write_sections(DAR& out);
  // Writes to a new temporary file beside path and puts it in path's place.
  bool write_replacing(const std::string& path);

  KaString path_;
  mutable GRDeque<IniSection*, MutexGate> sections_;
};
