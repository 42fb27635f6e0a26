// The page view's document: styled runs written as RTF (escapes, characters beyond
// ASCII as UTF-16 units, line ends as paragraph ends), and where each link lies in
// the control's characters, found again by a character.
#include "ui/motd/RichTextRtf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The document's body: what follows its head.
std::string body(const RtfDocument& d) {
  const std::string head_end = "\\pard\\f0\\fs20 ";
  const size_t at = d.rtf.find(head_end);
  return at == std::string::npos ? "<no head>" : d.rtf.substr(at + head_end.size());
}

TEST(RichTextRtf, RunsAreGroupsWithTheirLook) {
  const RichText rt = HtmlRichText::convert("<h1>Big</h1>plain <b>bold</b><i>it</i><u>u</u>");
  EXPECT_EQ(body(RichTextRtf::write(rt)),
            "{\\b\\fs36 Big}{\\fs20 \\par \\par plain}{\\b\\fs20  bold}{\\i\\fs20 it}{\\ul\\fs20 u}}");
  EXPECT_EQ(RichTextRtf::write(rt).rtf.rfind("{\\rtf1", 0), 0u);
}

TEST(RichTextRtf, TextIsEscapedAndCharactersBeyondAsciiAreUnits) {
  struct Case {
    const char* text;
    const char* written;
  } cases[] = {
      {"a\\b{c}", "a\\\\b\\{c\\}"},
      {"gr\xC3\xBC\xC3\x9F", "gr\\u252?\\u223?"},
      {"\xE2\x82\xAC", "\\u8364?"},
      {"\xEF\xBF\xBD", "\\u-3?"},              // U+FFFD as a signed 16-bit number
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},  // U+1F600 as two surrogates
      {"one\ntwo", "one\\par two"},
  };
  for (const Case& c : cases) {
    RichText rt;
    rt.runs.push_back(RichRun{c.text, 0, 0, 0});
    EXPECT_EQ(body(RichTextRtf::write(rt)), std::string("{\\fs20 ") + c.written + "}}") << c.text;
  }
}

TEST(RichTextRtf, LinksLieWhereTheControlCountsTheirCharacters) {
  // "x\n" is two characters, the euro sign one, the emoji two units; the blank
  // before a link's text goes with it (the converter writes a blank before what
  // follows it).
  const RichText rt = HtmlRichText::convert(
      "x<br>\xE2\x82\xAC <a href=\"http://a.test/\">one</a> \xF0\x9F\x98\x80<a href='https://b.test/'>two</a>");
  const RtfDocument d = RichTextRtf::write(rt);
  ASSERT_EQ(d.links.size(), 2u);
  EXPECT_EQ(d.links[0].from, 3);
  EXPECT_EQ(d.links[0].to, 7);
  EXPECT_EQ(d.links[0].address, "http://a.test/");
  EXPECT_EQ(d.links[1].from, 10);
  EXPECT_EQ(d.links[1].to, 13);
  EXPECT_NE(body(d).find("{\\ul\\cf1\\fs20  one}"), std::string::npos) << body(d);
  const struct {
    int32_t at;
    const char* address;
  } probes[] = {{0, nullptr}, {2, nullptr}, {3, "http://a.test/"}, {6, "http://a.test/"}, {7, nullptr},
                {9, nullptr}, {10, "https://b.test/"}, {12, "https://b.test/"}, {13, nullptr}, {99, nullptr}};
  for (const auto& p : probes) {
    const RtfDocument::Link* link = d.linkAt(p.at);
    EXPECT_EQ(link ? link->address : "(none)", p.address ? p.address : "(none)") << p.at;
  }
}

}  // namespace
