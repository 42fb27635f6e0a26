#pragma once
// The message of the day's page as styled text: the small part of HTML a news page
// needs (headings, paragraphs, line breaks, bold, italic, underline, links, lists,
// character entities), read from untrusted bytes. Scripts, styles and everything
// else that is not text are dropped; links are kept only when they lead to an http
// or https address. Any input gives a result: unknown or broken markup is skipped,
// bytes that are not UTF-8 become U+FFFD, and both the work and the result grow
// at most linearly with the input: every look ahead of the reading position is
// either taken as read or bounded (an entity's end is looked for a few characters
// far), and each link's address is held once, however much text it covers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RichRun {
  enum Style : uint8_t { kBold = 1, kItalic = 2, kUnderline = 4 };
  std::string text;  // UTF-8; '\n' ends a line
  uint8_t style = 0;
  uint8_t heading = 0;  // 1..6 inside a heading, 0 for body text
  uint32_t link = 0;    // 1 + the index of the address in RichText::links, 0 for none

  bool sameLook(const RichRun& o) const { return style == o.style && heading == o.heading && link == o.link; }
};

struct RichText {
  std::vector<RichRun> runs;
  // The http(s) addresses the runs lead to, each once.
  std::vector<std::string> links;

  // The text of every run, in order.
  std::string plain() const;
  bool empty() const { return runs.empty(); }
  // The address a run leads to, empty for none.
  const std::string& address(const RichRun& run) const;
};

class HtmlRichText {
 public:
  // Nesting deeper than this counts as this deep (lists indent no further).
  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxListIndent = 8;
  // From '&' to ';' at most: the longest entity read ("&#x10FFFF;" and the names).
  static constexpr size_t kMaxEntityLength = 13;
  // A longer address is no link (its text is still shown).
  static constexpr size_t kMaxLinkLength = 2048;

  // What a conversion did besides reading each byte once: the bytes it examined
  // ahead of its reading position, looking for the end of an entity, a tag, a
  // comment or a hidden element.
  struct Effort {
    uint64_t lookedAhead = 0;
  };

  static RichText convert(std::string_view html, Effort* effort = nullptr);
  // True for an address a link may lead to: http:// or https:// in any letter case.
  static bool safeLink(std::string_view address);
};
