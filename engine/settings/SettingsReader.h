#pragma once
// A read-only view of a loaded settings file for the loader. Lookups never store
// anything (so no value of the file can make the database grow), and the file is
// indexed once, so a long list costs one pass rather than one search per entry.
// Sections and keys match without regard to case; the first section of a name and
// the first field of a key count, as in IniFileDB.
//
// The view points into the database: it must not outlive it, and the database must
// not change while the view is used.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

class IniFileDB;

class SettingsReader {
 public:
  explicit SettingsReader(IniFileDB& db);

  // The field's value; def when the field is missing or has no value (as
  // IniFileDB::get reads, but without storing def).
  const char* get(const char* section, const char* key, const char* def) const;
  // get read as a number (atoi, saturating); an unreadable number is 0.
  int32_t number(const char* section, const char* key, const char* def) const;
  // get read as a flag: any non-zero number is on.
  bool flag(const char* section, const char* key, const char* def) const;

  // How many indices of a list to read for the count the file gives: the count,
  // but never more than the fields the list's section holds (an index past that
  // cannot have an entry of its own), and 0 for a negative count. So a count is
  // never a reason to loop or allocate beyond what the file itself holds.
  int32_t entries(const char* section, int32_t count) const;

 private:
  struct Section {
    size_t fields = 0;
    std::unordered_map<std::string, const char*> values;  // null: a key without value
  };
  const Section* section(const char* name) const;

  std::unordered_map<std::string, Section> sections_;
};
