#pragma once
// The proxy setting may name a proxy auto-config file (an address ending in ".pac");
// its first "PROXY host:port" entry is then the proxy. The file is outside input:
// only a plain host and port is taken from it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class PacLookup {
 public:
  static constexpr size_t kMaxProxyText = 255;
  static constexpr size_t kMaxFileBytes = 256 * 1024;

  // Gets the file at an address: its bytes, or none when it could not be fetched.
  using Fetch = std::function<std::optional<std::string>(const std::string& address)>;

  // An address of at least four characters that ends in ".pac" in any letter case.
  static bool isPacAddress(std::string_view proxy);
  // The first entry of the form "PROXY host:port" inside double quotes: the text
  // after the blank up to the closing quote, a ';' or a blank. None without one, when
  // the quote is never closed, or when the text is not a plain host and port.
  static std::optional<std::string> firstProxy(std::string_view pac);
  // The proxy to use for the setting's text: a ".pac" file's first entry, otherwise
  // (no file, no entry, or not a ".pac" address) the text itself.
  static std::string resolve(const std::string& proxy, const Fetch& fetch);
};
