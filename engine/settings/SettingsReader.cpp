#include "engine/settings/SettingsReader.h"

#include <algorithm>

#include "engine/settings/SettingsValues.h"
#include "foundation/IniFileDB.h"
#include "foundation/TextScan.h"

SettingsReader::SettingsReader(IniFileDB& db) {
  db.sections().with([&](auto& sections) {
    for (IniSection* s : sections) {
      auto [it, fresh] = sections_.try_emplace(lower_text(s->name().c_str()));
      if (!fresh) continue;
      Section& index = it->second;
      s->fields().with([&](auto& fields) {
        index.fields = fields.size();
        for (IniField* f : fields) {
          if (!f->key().absent())
            index.values.try_emplace(lower_text(f->key().c_str()), f->value().text());
        }
      });
    }
  });
}

const SettingsReader::Section* SettingsReader::section(const char* name) const {
  auto it = sections_.find(lower_text(name));
  return it == sections_.end() ? nullptr : &it->second;
}

const char* SettingsReader::get(const char* section_name, const char* key, const char* def) const {
  const Section* s = section(section_name);
  if (!s) return def;
  auto it = s->values.find(lower_text(key));
  return (it == s->values.end() || !it->second) ? def : it->second;
}

int32_t SettingsReader::number(const char* section_name, const char* key, const char* def) const {
  return ka_atoi(get(section_name, key, def));
}

bool SettingsReader::flag(const char* section_name, const char* key, const char* def) const {
  return number(section_name, key, def) != 0;
}

int32_t SettingsReader::entries(const char* section_name, int32_t count) const {
  if (count <= 0) return 0;
  const Section* s = section(section_name);
  const size_t held = s ? s->fields : 0;
  return static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(count), held));
}
