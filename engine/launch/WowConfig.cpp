#include "engine/launch/WowConfig.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "foundation/DAR.h"
#include "foundation/FileReplace.h"
#include "foundation/PathText.h"
#include "foundation/TextCase.h"

namespace {

std::string trimmed(const std::string& text) {
  const size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos) return std::string();
  const size_t to = text.find_last_not_of(" \t");
  return text.substr(from, to - from + 1);
}

bool contains(const std::string& line, const char* what) { return line.find(what) != std::string::npos; }

// The old line stays unless a new line takes its place.
bool kept(const std::string& line, const WowConfig::Edit& e) {
  if (line.empty() || contains(line, "maxFPS")) return false;  // maxFPSBk too
  if (WowConfig::intoWindow(e) && (contains(line, "gxResolution") || contains(line, "gxWindow"))) return false;
  if (e.useAccount && (contains(line, "accountName") || contains(line, "accountList"))) return false;
  return true;
}

std::vector<std::string> newLines(const WowConfig::Edit& e) {
  std::vector<std::string> out;
  char buf[96];
  const bool window = WowConfig::intoWindow(e);
  if (window && e.resolutionWidth > 0 && e.resolutionHeight > 0) {
    std::snprintf(buf, sizeof buf, "SET gxResolution \"%" PRId32 "x%" PRId32 "\"", e.resolutionWidth,
                  e.resolutionHeight);
    out.push_back(buf);
  }
  // A client started into a region runs in a window also when the region leaves the
  // game its own resolution: the old gxWindow line is gone either way.
  if (window) out.push_back("SET gxWindow \"1\"");
  if (e.useAccount) {
    out.push_back("SET accountName \"" + e.email + "\"");
    if (!e.accountList.empty()) out.push_back("SET accountList \"" + e.accountList + "\"");
  }
  if (e.fpsForeground > 0) {
    std::snprintf(buf, sizeof buf, "SET maxFPS \"%" PRId32 "\"", e.fpsForeground);
    out.push_back(buf);
  }
  if (e.fpsBackground > 0) {
    std::snprintf(buf, sizeof buf, "SET maxFPSBk \"%" PRId32 "\"", e.fpsBackground);
    out.push_back(buf);
  }
  return out;
}

bool readAll(const std::string& path, std::string& out) {
  DAR in;
  if (!in.open(path.c_str(), "rb")) return false;
  const long size = in.size();
  if (size < 0 || static_cast<size_t>(size) > WowConfig::kMaxBytes) return false;
  out.resize(static_cast<size_t>(size));
  return size == 0 || in.read(out.size(), out.data());
}

}  // namespace

std::string WowConfig::path(const std::string& folder) {
  return ka_path_join(ka_path_join(folder, "wtf"), "config.wtf");
}

bool WowConfig::wanted(const std::string& folder, const Edit&) { return !folder.empty(); }

bool WowConfig::intoWindow(const Edit& e) { return e.windowed && e.width > 9 && e.height > 9; }

std::string WowConfig::rewrite(const std::string& old, const Edit& e) {
  std::string out;
  for (const std::string& line : newLines(e)) out += line + "\n";
  size_t from = 0;
  while (from < old.size()) {
    size_t end = old.find('\n', from);
    if (end == std::string::npos) end = old.size();
    // A kept line ends as it did (CR LF stays CR LF): only the text before its
    // carriage returns is looked at, and a line of carriage returns alone is empty.
    const std::string line = old.substr(from, end - from);
    const size_t text = line.find_last_not_of('\r');
    if (text != std::string::npos && kept(line.substr(0, text + 1), e)) out += line + "\n";
    from = end + 1;
  }
  return out;
}

bool WowConfig::edit(const std::string& folder, const Edit& e) {
  if (!wanted(folder, e)) return false;
  const std::string file = path(folder);
  std::string old;
  if (!readAll(file, old)) return false;
  const std::string text = rewrite(old, e);
  return write_file_replacing(file, "wb", [&](DAR& out) { return out.write(text.size(), text.data()); });
}

std::string WowConfig::buildAccountList(KaMap<KaString, Command>& commands, const std::string& email,
                                        const std::string& sub) {
  std::vector<std::string> subs;
  commands.with([&](auto& map) {
    for (const auto& [name, c] : map) {
      const std::string s = trimmed(c.subAccount.c_str());
      if (!s.empty() && ka_stricmp(c.email.c_str(), email.c_str()) == 0) subs.push_back(s);
    }
  });
  std::sort(subs.begin(), subs.end());
  const std::string mine = trimmed(sub);
  std::string out;
  for (const std::string& s : subs) {
    if (ka_stricmp(s.c_str(), mine.c_str()) == 0) out += "!";
    out += s + "|";
  }
  return out;
}
