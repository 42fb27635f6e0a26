#pragma once
// The contents of an INI database as one line of text, for comparing in tests:
// "[name]key=value|key=value[name]...", with "~" for an absent key or value.

#include <string>

#include "foundation/IniFileDB.h"

inline std::string ini_text(const KaString& s) { return s.absent() ? "~" : s.c_str(); }

// keep_incomplete false leaves out the fields that a save cannot bring back (no key
// or no value).
inline std::string ini_dump(IniFileDB& db, bool keep_incomplete = true) {
  std::string out;
  db.sections().with([&](auto& sections) {
    for (IniSection* s : sections) {
      out += "[" + ini_text(s->name()) + "]";
      bool first = true;
      s->fields().with([&](auto& fields) {
        for (IniField* f : fields) {
          if (!keep_incomplete && (f->key().absent() || f->value().absent())) continue;
          out += (first ? "" : "|") + ini_text(f->key()) + "=" + ini_text(f->value());
          first = false;
        }
      });
    }
  });
  return out;
}
