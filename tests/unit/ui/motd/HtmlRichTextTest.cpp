// The page view's converter: what a snippet of HTML shows, and that hostile or huge
// input stays harmless and bounded.
#include "ui/motd/HtmlRichText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

namespace {

// A run written as its look and text: "b", "i", "u", "h2", "a=ADDRESS" joined by '+'
// before a '|', then the text; a plain run is its text alone.
std::string describe(const RichText& rt) {
  std::string s;
  for (const RichRun& r : rt.runs) {
    std::string look;
    auto add = [&](const std::string& part) { look += (look.empty() ? "" : "+") + part; };
    if (r.style & RichRun::kBold) add("b");
    if (r.style & RichRun::kItalic) add("i");
    if (r.style & RichRun::kUnderline) add("u");
    if (r.heading) add("h" + std::to_string(r.heading));
    if (!rt.address(r).empty()) add("a=" + rt.address(r));
    s += "[" + (look.empty() ? "" : look + "|") + r.text + "]";
  }
  return s;
}

struct Snippet {
  const char* name;
  const char* html;
  const char* shown;
};

const Snippet kSnippets[] = {
    {"plain text", "Hello  world\n again", "[Hello world again]"},
    {"paragraphs", "<p>one</p><p>two</p>", "[one\n\ntwo\n\n]"},
    {"line break", "a<br>b<BR/>c", "[a\nb\nc]"},
    {"heading then text", "<h1>News</h1>body", "[h1|News][\n\nbody]"},
    {"bold italic underline", "<b>B</b><i>I</i><u>U</u>", "[b|B][i|I][u|U]"},
    {"nested styles", "<b>x<i>y<u>z</u></i></b>w", "[b|x][b+i|y][b+i+u|z][w]"},
    {"strong and em", "<strong>s</strong><em>e</em>", "[b|s][i|e]"},
    {"unclosed bold runs to the end", "<b>bold <i>both", "[b|bold][b+i| both]"},
    {"stray closing tags are ignored", "</b></i>a</u></ul>b", "[ab]"},
    {"misnested tags", "<b><i>x</b>y</i>z", "[b+i|x][i|y][z]"},
    {"http link", "<a href=\"http://example.test/a?b=1&amp;c=2\">go</a>", "[a=http://example.test/a?b=1&c=2|go]"},
    {"https link, unquoted", "<A HREF=https://example.test/>go</A>", "[a=https://example.test/|go]"},
    {"javascript link is text only", "<a href=\"javascript:alert(1)\">x</a>", "[x]"},
    {"file link is text only", "<a href='file:///c:/windows/system32/calc.exe'>x</a>", "[x]"},
    {"link with a blank is text only", "<a href=\"http://a.test/ x\">x</a>", "[x]"},
    {"unordered list", "<ul><li>a<li>b</ul>after", "[   \xE2\x80\xA2 a\n   \xE2\x80\xA2 b\n\nafter]"},
    {"ordered list", "<ol><li>a</li><li>b</li></ol>", "[   1. a\n   2. b\n\n]"},
    {"nested list indents", "<ul><li>a<ul><li>b</li></ul></li></ul>",
     "[   \xE2\x80\xA2 a\n      \xE2\x80\xA2 b\n\n]"},
    {"named entities", "&lt;tag&gt; &amp; &quot;q&quot; &copy;", "[<tag> & \"q\" \xC2\xA9]"},
    {"numeric entities", "&#65;&#x42;&#x20AC;&#128512;", "[AB\xE2\x82\xAC\xF0\x9F\x98\x80]"},
    {"bad entities stay text", "&bogus; &#xZZ; & alone &#;", "[&bogus; &#xZZ; & alone &#;]"},
    {"entity out of range", "&#x110000;&#0;&#xD800;", "[\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD]"},
    {"utf-8 passes", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC", "[gr\xC3\xBC\xC3\x9F \xE2\x82\xAC]"},
    {"broken utf-8 becomes U+FFFD", "a\xC3z\xFF", "[a\xEF\xBF\xBDz\xEF\xBF\xBD]"},
    {"overlong utf-8 refused", "\xC0\xAF", "[\xEF\xBF\xBD\xEF\xBF\xBD]"},
    {"script and style hidden", "a<script>alert('<b>')</script><style>b{}</style>b", "[ab]"},
    {"unclosed script hides the rest", "a<script>evil", "[a]"},
    {"head and title hidden", "<html><head><title>T</title></head><body>x</body></html>", "[x]"},
    {"comments hidden", "a<!-- <b>no</b> -->b<!-- open", "[ab]"},
    {"unclosed tag at the end", "text<a href=\"http://x.test", "[text]"},
    {"less-than that is no tag", "1 < 2 <3", "[1 < 2 <3]"},
    {"control characters dropped", "a\x01\x07" "b", "[ab]"},
    {"empty input", "", ""},
    {"doctype ignored", "<!DOCTYPE html><p>x", "[x]"},
};

// A case is shown by its name: the test's name in CTest is then the same in every
// build (not the bytes of the record's pointers), and a case can be run by it.
void PrintTo(const Snippet& s, std::ostream* out) { *out << s.name; }

class HtmlSnippet : public ::testing::TestWithParam<Snippet> {};

TEST_P(HtmlSnippet, ShowsAsExpected) {
  EXPECT_EQ(describe(HtmlRichText::convert(GetParam().html)), GetParam().shown) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Snippets, HtmlSnippet, ::testing::ValuesIn(kSnippets));

TEST(HtmlRichText, AMegabyteOfTextComesThroughWhole) {
  std::string html = "<p>";
  std::string words;
  while (words.size() < (1u << 20)) words += "word<b>bold</b> ";
  html += words + "</p>";
  const RichText rt = HtmlRichText::convert(html);
  size_t bold = 0;
  for (const RichRun& r : rt.runs) bold += (r.style & RichRun::kBold) ? r.text.size() : 0;
  const size_t pieces = words.size() / std::string("word<b>bold</b> ").size();
  EXPECT_EQ(bold, pieces * 4);
  // "wordbold " each; the last blank is dropped and the paragraph ends in a blank line
  EXPECT_EQ(rt.plain().size(), pieces * 9 - 1 + 2);
}

TEST(HtmlRichText, DeepNestingStaysBounded) {
  std::string html;
  for (int i = 0; i < 100000; ++i) html += "<ul><li><b><a href=\"http://x.test/\">";
  html += "deep";
  const RichText rt = HtmlRichText::convert(html);
  ASSERT_FALSE(rt.empty());
  EXPECT_NE(rt.plain().find("deep"), std::string::npos);
  // Indentation stops at its limit however deep the lists go.
  EXPECT_LE(rt.plain().size(), html.size());
  EXPECT_EQ(rt.address(rt.runs.back()), "http://x.test/");
}

// Pages made to make a converter search far ahead at every byte: the work beyond
// reading each byte once stays a small multiple of the page (an entity's end is
// looked for a few characters far, every other look ahead is taken as read).
TEST(HtmlRichText, HostilePagesAreReadInLinearWork) {
  const size_t kSize = 1u << 20;
  auto repeat = [&](const std::string& piece) {
    std::string s;
    while (s.size() < kSize) s += piece;
    return s;
  };
  const struct Page {
    const char* name;
    std::string html;
  } pages[] = {
      {"ampersands", repeat("&")},
      {"numeric entity starts", repeat("&#")},
      {"named entity starts", repeat("&a")},
      {"ampersands in a link's address", "<a href=\"http://x.test/" + repeat("&") + "\">x</a>"},
      {"unclosed comments", repeat("<!--")},
      {"unclosed quotes in tags", repeat("<b x='")},
      {"tags without an end", repeat("<b")},
      {"closing tags in a script", "<script>" + repeat("</scrip")},
      {"scripts closed at once", repeat("<script></script>")},
      {"entities and tags", repeat("&lt;<i>&#65;</i>&amp")},
  };
  for (const Page& page : pages) {
    HtmlRichText::Effort effort;
    const RichText rt = HtmlRichText::convert(page.html, &effort);
    EXPECT_LE(effort.lookedAhead, (HtmlRichText::kMaxEntityLength + 2) * page.html.size()) << page.name;
    EXPECT_LE(rt.plain().size(), page.html.size() * 2) << page.name;
  }
}

// Text under one link, its look changing at every word: the address is held once,
// not with every run.
TEST(HtmlRichText, ALinksAddressIsHeldOnceHoweverMuchTextItCovers) {
  const std::string address = "http://x.test/" + std::string(2000, 'p');
  std::string html = "<a href=\"" + address + "\">";
  for (int i = 0; i < 20000; ++i) html += "<b>a</b><i>b</i>";
  html += "</a>";
  const RichText rt = HtmlRichText::convert(html);
  ASSERT_EQ(rt.runs.size(), 40000u);
  EXPECT_EQ(rt.address(rt.runs.front()), address);
  EXPECT_EQ(rt.address(rt.runs.back()), address);
  size_t held = 0;
  for (const RichRun& r : rt.runs) held += r.text.size();
  for (const std::string& l : rt.links) held += l.size();
  EXPECT_LE(held, html.size());
}

TEST(HtmlRichText, AnAddressLongerThanTheLimitIsNoLink) {
  const std::string longest = "http://x.test/" + std::string(HtmlRichText::kMaxLinkLength - 14, 'p');
  const RichText kept = HtmlRichText::convert("<a href=\"" + longest + "\">go</a>");
  ASSERT_EQ(kept.runs.size(), 1u);
  EXPECT_EQ(kept.address(kept.runs[0]), longest);
  const RichText dropped = HtmlRichText::convert("<a href=\"" + longest + "p\">go</a>");
  ASSERT_EQ(dropped.runs.size(), 1u);
  EXPECT_EQ(dropped.runs[0].text, "go");
  EXPECT_EQ(dropped.address(dropped.runs[0]), "");
}

// Random bytes: never a crash (the sanitizer build watches), output valid UTF-8 and
// no larger than a small multiple of the input.
bool valid_utf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (n < 0 || i + n >= s.size() + (n == 0)) return false;
    for (int k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

TEST(HtmlRichText, RandomBytesGiveBoundedValidText) {
  std::mt19937 rng(18);
  const std::string alphabet = "<>&;#x/abhipuly= \"'\n";
  for (int round = 0; round < 400; ++round) {
    std::string bytes(1 + rng() % 4096, '\0');
    for (char& c : bytes) c = (rng() % 2) ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
    const RichText rt = HtmlRichText::convert(bytes);
    const std::string text = rt.plain();
    ASSERT_TRUE(valid_utf8(text)) << "round " << round;
    ASSERT_LE(text.size(), bytes.size() * 8 + 16) << "round " << round;
    for (const RichRun& r : rt.runs) ASSERT_TRUE(rt.address(r).empty() || HtmlRichText::safeLink(rt.address(r)));
  }
}

TEST(HtmlRichText, SafeLinksAreWebAddressesOnly) {
  struct Case {
    const char* address;
    bool safe;
  } cases[] = {{"http://a.test/", true},     {"HTTPS://a.test/x", true},   {"https:/a.test", false},
               {"file:///etc/passwd", false}, {"javascript:x", false},      {"", false},
               {"http://a.test/\r\nx", false}, {"  http://a.test/", false}, {"ftp://a.test/", false}};
  for (const Case& c : cases) EXPECT_EQ(HtmlRichText::safeLink(c.address), c.safe) << c.address;
}

}  // namespace
