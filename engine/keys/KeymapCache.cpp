#include "engine/keys/KeymapCache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/keys/Keymap.h"

namespace {

// A longer line keeps only its first part: every entry that the editor writes fits
// many times over, and a hostile file cannot make a line grow without bound.
constexpr size_t kMaxLine = 64 * 1024;

// Reads one line without its line end (and without the CR of a CR LF end). False at
// the end of the file when nothing was left to read.
bool read_line(FILE* f, std::string& line) {
  line.clear();
  bool any = false;
  for (int c; (c = std::getc(f)) != EOF;) {
    any = true;
    if (c == '\n') break;
    if (line.size() < kMaxLine) line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

// Walks an entry line as the file format's scanf pattern would, with every field
// bounded.
class LineScanner {
 public:
  LineScanner(const char* p, size_t n) : p_(p), end_(p + n) {}

  bool literal(const char* s) {
    for (; *s; ++s, ++p_) {
      if (p_ == end_ || *p_ != *s) return false;
    }
    return true;
  }

  // A decimal number after optional white space and sign. It is read as a 32-bit
  // value: written signed or unsigned it reads back the same, and a number beyond
  // that range reads as the nearest end of it.
  bool number(uint32_t& out) {
    while (p_ != end_ && space(*p_)) ++p_;
    bool negative = false;
    if (p_ != end_ && (*p_ == '+' || *p_ == '-')) negative = *p_++ == '-';
    constexpr int64_t kCap = int64_t{1} << 33;  // beyond every 32-bit value
    int64_t v = 0;
    const char* digits = p_;
    for (; p_ != end_ && *p_ >= '0' && *p_ <= '9'; ++p_) {
      if (v < kCap) v = v * 10 + (*p_ - '0');
    }
    if (p_ == digits) return false;
    if (negative) v = -v;
    if (v < INT32_MIN) v = INT32_MIN;
    if (v > int64_t{UINT32_MAX}) v = UINT32_MAX;
    out = static_cast<uint32_t>(v);  // modulo 2^32 for the negative ones
    return true;
  }

  // At least one character, up to the first closing parenthesis or the line end.
  bool label(std::string& out) {
    const char* start = p_;
    while (p_ != end_ && *p_ != ')') ++p_;
    out.assign(start, p_);
    return p_ != start;
  }

 private:
  static bool space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  const char* p_;
  const char* end_;
};

struct Fields {
  uint32_t code = 0, second = 0, modifiers = 0;
  std::string label;
};

// "k(%ld.%ld.%ld):hs(%[^)])"
bool scan_three(const char* line, size_t n, Fields& f) {
  LineScanner s(line, n);
  return s.literal("k(") && s.number(f.code) && s.literal(".") && s.number(f.second) &&
         s.literal(".") && s.number(f.modifiers) && s.literal("):hs(") && s.label(f.label);
}

// The older "k(%ld.%ld):hs(%[^)])": the second number is the modifier bits too.
bool scan_two(const char* line, size_t n, Fields& f) {
  LineScanner s(line, n);
  if (!(s.literal("k(") && s.number(f.code) && s.literal(".") && s.number(f.second) &&
        s.literal("):hs(") && s.label(f.label))) {
    return false;
  }
  f.modifiers = f.second;
  return true;
}

}  // namespace

bool KeymapCache::parseLine(const char* line, size_t length, KeyPair& out) {
  Fields f;
  if (!line || !(scan_three(line, length, f) || scan_two(line, length, f))) return false;
  Key to(f.label.c_str());  // the text rule: cut, trailing blanks removed
  if (to.text().empty()) return false;
  out.from = Key(f.code, f.second, static_cast<int32_t>(f.modifiers));
  out.to = to;
  return true;
}

bool KeymapCache::read(const char* path, Cached& out) {
  // As bytes: read as text on Windows, a file would end at its first Ctrl+Z byte.
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::string line;
  read_line(f, line);
  out.name = line.substr(0, kMaxName);
  out.name.resize(std::strlen(out.name.c_str()));  // a NUL ends the name
  while (read_line(f, line)) {
    KeyPair pair;
    if (parseLine(line.data(), line.size(), pair)) out.entries.emplace(pair.from, pair.to);
  }
  std::fclose(f);
  return true;
}

std::string KeymapCache::entryLine(const Key& from, const Key& to) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "k(%ld.%ld.%ld):hs(", static_cast<long>(static_cast<int32_t>(from.code())),
                static_cast<long>(static_cast<int32_t>(from.second())), static_cast<long>(from.modifiers()));
  return numbers + std::string(to.text().c_str()) + ")";
}

bool KeymapCache::readFile(const char* path, std::string& name, std::map<Key, Key>& entries) {
  Cached file;
  if (!path || !read(path, file)) return false;
  name = file.name;
  entries = std::move(file.entries);
  return true;
}

int KeymapCache::loadKeymapFile(const char* path, Keymap& target, KaString& name) {
  name.clear();
  if (!path || !*path) return -1;
  Cached copy;
  {
    // The target is filled after this gate is released: a clone holds its keymap's
    // gate while it loads, and the two must never be taken the other way round.
    GateLock lock(gate_);
    auto it = files_.find(path);
    if (it == files_.end()) {
      Cached fresh;
      if (!read(path, fresh)) return -2;
      it = files_.emplace(path, std::move(fresh)).first;
    }
    copy = it->second;
  }
  name = copy.name.c_str();
  GateLock lock(target.gate());
  for (const auto& [from, to] : copy.entries) target.insert(from, to);
  return 0;
}

void KeymapCache::reloadAll() {
  GateLock lock(gate_);
  files_.clear();
}
