#include "ui/motd/PacLookup.h"

#include <algorithm>
#include <cctype>

bool PacLookup::isPacAddress(std::string_view proxy) {
  if (proxy.size() < 4) return false;
  std::string_view tail = proxy.substr(proxy.size() - 4);
  return std::equal(tail.begin(), tail.end(), ".pac", [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

std::optional<std::string> PacLookup::firstProxy(std::string_view pac) {
  static constexpr std::string_view kEntry = "\"PROXY ";
  const size_t at = pac.find(kEntry);
  if (at == std::string_view::npos) return std::nullopt;
  const size_t start = at + kEntry.size();
  const size_t quote = pac.find('"', start);
  if (quote == std::string_view::npos) return std::nullopt;
  std::string_view entry = pac.substr(start, quote - start);
  entry = entry.substr(0, std::min(entry.find(';'), entry.size()));
  while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
  const bool plain = !entry.empty() && entry.size() <= kMaxProxyText &&
                     std::all_of(entry.begin(), entry.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
                              c == '[' || c == ']' || c == '_';
                     });
  if (!plain) return std::nullopt;
  return std::string(entry);
}

std::string PacLookup::resolve(const std::string& proxy, const Fetch& fetch) {
  if (!isPacAddress(proxy) || !fetch) return proxy;
  const std::optional<std::string> file = fetch(proxy);
  if (!file) return proxy;
  return firstProxy(*file).value_or(proxy);
}
