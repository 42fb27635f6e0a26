#include "foundation/IniSection.h"

#include <cstring>
#include <memory>
#include <string>

#include "foundation/DAR.h"

IniSection::IniSection(const char* name) : name_(name) {}

IniSection::IniSection(const IniSection& other) : name_(other.name_) {
  other.fields_.with([&](auto& items) {
    for (IniField* f : items) fields_.push_back(new IniField(*f));
  });
}

IniSection::~IniSection() { clear(); }

void IniSection::clear() {
  fields_.clear([](IniField*& f) { delete f; });
}

bool IniSection::remove_field(const char* key) {
  IniField* gone = fields_.with([&](auto& items) -> IniField* {
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i]->has_key(key)) continue;
      IniField* f = items[i];
      fields_.erase_at(i);
      return f;
    }
    return nullptr;
  });
  delete gone;
  return gone != nullptr;
}

bool IniSection::load(DAR& in) {
  int c;
  do {
    c = in.read_char();
    if (c < 0) return false;
  } while (c != '[');
  std::string name;
  for (c = in.read_char(); c != ']'; c = in.read_char()) {
    if (c < 0) return false;  // no "]": not a section
    name.push_back(static_cast<char>(c));
  }
  name_ = name.c_str();
  for (;;) {
    c = in.read_char();
    if (c < 0) return true;
    in.unread(c);
    if (c == '[') return true;  // the next section starts here
    auto field = std::make_unique<IniField>();
    if (!field->load(in)) return true;
    fields_.push_back(field.release());
  }
}

bool IniSection::save(DAR& out) const {
  const char* name = name_.c_str();
  if (!out.write(1, "[") || !out.write(std::strlen(name), name) || !out.write(2, "]\n")) {
    return false;
  }
  const bool fields_ok = fields_.with([&](auto& items) {
    for (const IniField* f : items) {
      if (!f->save(out)) return false;
    }
    return true;
  });
  return fields_ok && out.write(1, "\n");
}

IniField* IniSection::find_field(const char* key) const {
  return fields_.with([&](auto& items) -> IniField* {
    for (IniField* f : items) {
      if (f->has_key(key)) return f;
    }
    return nullptr;
  });
}

IniField* IniSection::add_field(const char* key, const char* value) {
  IniField* f = new IniField(key, value);
  fields_.push_back(f);
  return f;
}

bool IniSection::has_name(const char* name) const { return name_ == name; }
