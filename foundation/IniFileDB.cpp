#include "foundation/IniFileDB.h"

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/DAR.h"
#include "foundation/FileReplace.h"

IniFileDB::IniFileDB(const IniFileDB& other) : path_(other.path_) {
  other.sections_.with([&](auto& items) {
    for (IniSection* s : items) sections_.push_back(new IniSection(*s));
  });
}

IniFileDB::~IniFileDB() { clear(); }

void IniFileDB::clear() {
  sections_.clear([](IniSection*& s) { delete s; });
}

IniSection* IniFileDB::find_section(const char* name) {
  if (!name) return nullptr;
  return sections_.with([&](auto& items) -> IniSection* {
    for (IniSection* s : items) {
      if (s->has_name(name)) return s;
    }
    return nullptr;
  });
}

IniField* IniFileDB::find_field(const char* section, const char* key) {
  IniSection* s = find_section(section);
  return s ? s->find_field(key) : nullptr;
}

IniSection* IniFileDB::section_for(const char* name) {
  return sections_.with([&](auto&) {
    IniSection* s = find_section(name);
    if (!s) {
      s = new IniSection(name);
      sections_.push_back(s);
    }
    return s;
  });
}

const char* IniFileDB::get(const char* section, const char* key, const char* def) {
  if (!section || !key) return def;
  IniField* f = find_field(section, key);
  if (f && !f->value().absent()) return f->value().text();
  if (f) {
    f->value() = def;
  } else {
    section_for(section)->add_field(key, def);
  }
  return def;
}

bool IniFileDB::set(const char* section, const char* key, const char* value) {
  if (!section || !key) return false;
  IniSection* s = section_for(section);
  IniField* f = s->find_field(key);
  if (f) {
    f->value() = value;
  } else {
    s->add_field(key, value);
  }
  return true;
}

bool IniFileDB::remove_key(const char* section, const char* key) {
  IniSection* s = find_section(section);
  return s && s->remove_field(key);
}

bool IniFileDB::load(const char* path) {
  const std::string file = path ? path : "";  // path may point into path_
  GateLock lock(sections_.gate());
  clear();
  path_ = path ? file.c_str() : nullptr;
  DAR in;
  // Bytes, not text: on Windows a text-mode read ends at a Ctrl+Z byte, and the
  // sections after it would be lost for good with the next save. CR LF and LF both
  // end a line.
  if (!in.open(file.c_str(), "rb")) return false;
  for (;;) {
    auto s = std::make_unique<IniSection>();
    if (!s->load(in)) break;  // only the end of the file stops a section from reading
    sections_.push_back(s.release());
  }
  in.close();
  return true;
}

bool IniFileDB::save(const char* path) {
  const std::string file = path ? path : "";
  GateLock lock(sections_.gate());
  path_ = path ? file.c_str() : nullptr;
  if (file.empty()) return false;
  return write_replacing(file);
}

bool IniFileDB::write_sections(DAR& out) {
  return sections_.with([&](auto& items) {
    for (const IniSection* s : items) {
      if (!s->save(out)) return false;
    }
    return true;
  });
}

bool IniFileDB::write_replacing(const std::string& path) {
  // Text mode: line ends are the system's own (CR LF on Windows).
  return write_file_replacing(path, "w", [this](DAR& out) { return write_sections(out); });
}
