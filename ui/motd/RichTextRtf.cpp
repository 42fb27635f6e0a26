#include "ui/motd/RichTextRtf.h"

#include <algorithm>
#include <cstdio>

namespace {

// The document's head: one font, the links' colour as colour 1.
constexpr const char* kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Tahoma;}}"
    "{\\colortbl ;\\red0\\green0\\blue192;}\\pard\\f0\\fs20 ";

// One code point from well-formed UTF-8 (the converter's output) at text[*pos].
uint32_t next_code_point(const std::string& text, size_t* pos) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = b(*pos);
  const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
  if (extra > 0 && *pos + extra >= text.size()) {
    *pos = text.size();
    return 0xFFFD;
  }
  uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) cp = (cp << 6) | (b(*pos + i) & 0x3F);
  *pos += extra + 1;
  return cp;
}

class Writer {
 public:
  RtfDocument run(const RichText& text) {
    out_.rtf = kHead;
    for (const RichRun& r : text.runs) runOf(r, text.address(r));
    out_.rtf += "}";
    return std::move(out_);
  }

 private:
  void runOf(const RichRun& r, const std::string& address) {
    const bool link = !address.empty();
    std::string& s = out_.rtf;
    s += "{";
    if ((r.style & RichRun::kBold) || r.heading) s += "\\b";
    if (r.style & RichRun::kItalic) s += "\\i";
    if ((r.style & RichRun::kUnderline) || link) s += "\\ul";
    if (link) s += "\\cf1";
    s += "\\fs" + std::to_string(RichTextRtf::kHeadingPoints[r.heading <= 6 ? r.heading : 0] * 2) + " ";
    const int32_t from = at_;
    for (size_t i = 0; i < r.text.size();) character(next_code_point(r.text, &i));
    s += "}";
    if (link && at_ > from) out_.links.push_back(RtfDocument::Link{from, at_, address});
  }

  void character(uint32_t cp) {
    std::string& s = out_.rtf;
    if (cp == '\n') {
      s += "\\par ";
      ++at_;
    } else if (cp == '\\' || cp == '{' || cp == '}') {
      s += '\\';
      s += static_cast<char>(cp);
      ++at_;
    } else if (cp < 0x80) {
      s += static_cast<char>(cp);
      ++at_;
    } else if (cp < 0x10000) {
      unit(cp);
    } else {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    }
  }

  // One UTF-16 unit as RTF writes it: a signed 16-bit number, then the one
  // character a reader without Unicode shows instead.
  void unit(uint32_t u) {
    char text[16];
    std::snprintf(text, sizeof text, "\\u%d?", static_cast<int>(static_cast<int16_t>(u)));
    out_.rtf += text;
    ++at_;
  }

  RtfDocument out_;
  int32_t at_ = 0;
};

}  // namespace

const RtfDocument::Link* RtfDocument::linkAt(int32_t character) const {
  auto it = std::upper_bound(links.begin(), links.end(), character,
                             [](int32_t c, const Link& l) { return c < l.to; });
  return it != links.end() && it->from <= character ? &*it : nullptr;
}

RtfDocument RichTextRtf::write(const RichText& text) { return Writer().run(text); }
