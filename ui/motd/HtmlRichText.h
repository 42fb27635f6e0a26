#pragma once
// The message of the day's page as styled text: the small part of HTML a news page
// needs (headings, paragraphs, line breaks, bold, italic, underline, links, lists,
// character entities), read from untrusted bytes. Scripts, styles and everything
// else that is not text are dropped; links are kept only when they lead to an http
// or https address. Any input gives a result: unknown or broken markup is skipped,
// bytes that are not UTF-8 become U+FFFD, and the result grows at most linearly
// with the input.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RichRun {
  enum Style : uint8_t { kBold = 1, kItalic = 2, kUnderline = 4 };
  std::string text;  // UTF-8; '\n' ends a line
  uint8_t style = 0;
  uint8_t heading = 0;  // 1..6 inside a heading, 0 for body text
  std::string link;     // the http(s) address the text leads to, empty for none

  bool sameLook(const RichRun& o) const { return style == o.style && heading == o.heading && link == o.link; }
};

struct RichText {
  std::vector<RichRun> runs;
  // The text of every run, in order.
  std::string plain() const;
  bool empty() const { return runs.empty(); }
};

class HtmlRichText {
 public:
  // Nesting deeper than this counts as this deep (lists indent no further).
  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxListIndent = 8;

  static RichText convert(std::string_view html);
  // True for an address a link may lead to: http:// or https:// in any letter case.
  static bool safeLink(std::string_view address);
};
