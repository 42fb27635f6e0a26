#pragma once
// Styled text as one RTF document, which the page view's RichEdit control takes in
// one go and lays out once (put in run by run, the control lays out all it holds
// again at every run: a page of many runs in one paragraph took seconds). Made on
// the dialog's worker. The links' places come with it, in the control's characters
// (UTF-16 units, a line's end one character), for the view's own hit test.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/motd/HtmlRichText.h"

struct RtfDocument {
  struct Link {
    int32_t from, to;  // [from, to) in the control's characters
    std::string address;
  };
  std::string rtf;
  std::vector<Link> links;  // in text order, not overlapping

  // The link at a character, null for none.
  const Link* linkAt(int32_t character) const;
};

class RichTextRtf {
 public:
  // Point sizes of the headings h1..h6 and (index 0) of body text.
  static constexpr int kHeadingPoints[] = {10, 18, 15, 13, 11, 10, 10};

  static RtfDocument write(const RichText& text);
};
