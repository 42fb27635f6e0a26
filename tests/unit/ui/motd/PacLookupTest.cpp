// Turning the proxy setting into a proxy: a ".pac" file's first PROXY entry.
#include "ui/motd/PacLookup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(PacLookup, FirstProxyEntry) {
  struct Case {
    const char* name;
    const char* pac;
    std::optional<std::string> proxy;
  } cases[] = {
      {"one entry", R"(function FindProxyForURL(u, h) { return "PROXY 10.0.0.1:3128"; })", "10.0.0.1:3128"},
      {"first of several", R"(if (x) return "PROXY first.test:80"; return "PROXY second.test:81";)", "first.test:80"},
      {"entry with a fallback", R"(return "PROXY p.test:8080; DIRECT";)", "p.test:8080"},
      {"direct only", R"(function FindProxyForURL(u, h) { return "DIRECT"; })", std::nullopt},
      {"no entry at all", "", std::nullopt},
      {"truncated quote", R"(return "PROXY p.test:8080)", std::nullopt},
      {"entry not in quotes", "return PROXY p.test:8080;", std::nullopt},
      {"lower-case keyword is not an entry", R"(return "proxy p.test:1";)", std::nullopt},
      {"empty entry", R"(return "PROXY ";)", std::nullopt},
      {"hostile text is not a proxy", "return \"PROXY a b\r\nX-Evil: 1\";", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PacLookup::firstProxy(c.pac), c.proxy) << c.name;
}

TEST(PacLookup, OnlyPacAddressesAreLookedUp) {
  struct Case {
    const char* proxy;
    bool pac;
  } cases[] = {{"http://cfg.test/proxy.pac", true}, {"http://cfg.test/PROXY.PAC", true}, {".pac", true},
               {"pac", false},                       {"10.0.0.1:3128", false},          {"", false},
               {"http://cfg.test/proxy.pac?x", false}};
  for (const Case& c : cases) EXPECT_EQ(PacLookup::isPacAddress(c.proxy), c.pac) << c.proxy;
}

TEST(PacLookup, ResolveFallsBackToTheSettingsText) {
  int fetches = 0;
  auto serving = [&](std::optional<std::string> body) {
    return [&fetches, body](const std::string&) {
      ++fetches;
      return body;
    };
  };
  EXPECT_EQ(PacLookup::resolve("10.0.0.1:3128", serving("\"PROXY x:1\"")), "10.0.0.1:3128");
  EXPECT_EQ(fetches, 0) << "a plain address is never fetched";
  EXPECT_EQ(PacLookup::resolve("http://c.test/p.pac", serving("\"PROXY x:1\"")), "x:1");
  EXPECT_EQ(PacLookup::resolve("http://c.test/p.pac", serving(std::nullopt)), "http://c.test/p.pac");
  EXPECT_EQ(PacLookup::resolve("http://c.test/p.pac", serving("\"DIRECT\"")), "http://c.test/p.pac");
  EXPECT_EQ(fetches, 3);
}

}  // namespace
