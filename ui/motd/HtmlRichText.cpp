#include "ui/motd/HtmlRichText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "foundation/TextCase.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void append_utf8(std::string& out, uint32_t cp) {
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// One code point from UTF-8 at text[*pos], advancing *pos; a byte that does not
// start a well-formed, shortest sequence gives U+FFFD and is passed alone.
uint32_t next_code_point(std::string_view text, size_t* pos) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = b(*pos);
  if (c < 0x80) {
    ++*pos;
    return c;
  }
  const int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || *pos + extra >= text.size()) {
    ++*pos;
    return kReplacement;
  }
  uint32_t cp = c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    if ((b(*pos + i) & 0xC0) != 0x80) {
      ++*pos;
      return kReplacement;
    }
    cp = (cp << 6) | (b(*pos + i) & 0x3F);
  }
  static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++*pos;
    return kReplacement;
  }
  *pos += extra + 1;
  return cp;
}

struct NamedEntity {
  const char* name;
  uint32_t cp;
};
constexpr NamedEntity kEntities[] = {
    {"amp", '&'},     {"lt", '<'},        {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},   {"copy", 0xA9},     {"reg", 0xAE},     {"trade", 0x2122}, {"hellip", 0x2026},
    {"mdash", 0x2014}, {"ndash", 0x2013}, {"laquo", 0xAB},   {"raquo", 0xBB},   {"euro", 0x20AC},
    {"bull", 0x2022}, {"middot", 0xB7},   {"deg", 0xB0},     {"lsquo", 0x2018}, {"rsquo", 0x2019},
    {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"times", 0xD7},   {"auml", 0xE4},    {"ouml", 0xF6},
    {"uuml", 0xFC},   {"Auml", 0xC4},     {"Ouml", 0xD6},    {"Uuml", 0xDC},    {"szlig", 0xDF},
    {"eacute", 0xE9}, {"egrave", 0xE8},   {"agrave", 0xE0},  {"ccedil", 0xE7},  {"pound", 0xA3},
};

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  std::string href;
};

// Elements whose content is never shown.
bool hidden_element(const std::string& name) {
  static constexpr const char* kHidden[] = {"script", "style", "title", "head", "template", "iframe", "object", "noscript"};
  return std::any_of(std::begin(kHidden), std::end(kHidden), [&](const char* h) { return name == h; });
}

class Converter {
 public:
  Converter(std::string_view html, HtmlRichText::Effort* effort) : in_(html), effort_(effort) {}

  RichText run() {
    while (pos_ < in_.size()) {
      if (in_[pos_] == '<') markup();
      else if (in_[pos_] == '&') entity();
      else character(next_code_point(in_, &pos_));
    }
    return std::move(out_);
  }

 private:
  // ---- looking ahead, counted
  // Where what next occurs in text from from on, npos when not before limit.
  size_t find(std::string_view text, std::string_view what, size_t from, size_t limit = std::string_view::npos) {
    const std::string_view window = text.substr(0, std::min(limit, text.size()));
    const size_t at = from > window.size() ? std::string_view::npos : window.find(what, from);
    looked((at == std::string_view::npos ? window.size() : at + what.size()) - std::min(from, window.size()));
    return at;
  }
  size_t find(std::string_view text, char c, size_t from, size_t limit = std::string_view::npos) {
    return find(text, std::string_view(&c, 1), from, limit);
  }
  void looked(size_t bytes) {
    if (effort_) effort_->lookedAhead += bytes;
  }

  // The entity at text[pos] ('&'): its code point and length, or none when it is not
  // one. Its end is looked for no further than the longest entity reaches.
  std::optional<std::pair<uint32_t, size_t>> entityAt(std::string_view text, size_t pos) {
    const size_t end = find(text, ';', pos + 1, pos + HtmlRichText::kMaxEntityLength);
    if (end == std::string_view::npos || end == pos + 1) return std::nullopt;
    std::string_view body = text.substr(pos + 1, end - pos - 1);
    if (body[0] == '#') {
      const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
      std::string_view digits = body.substr(hex ? 2 : 1);
      if (digits.empty() || digits.size() > 8) return std::nullopt;
      uint32_t cp = 0;
      for (char c : digits) {
        int d = (c >= '0' && c <= '9') ? c - '0' : (hex && lower(c) >= 'a' && lower(c) <= 'f') ? lower(c) - 'a' + 10 : -1;
        if (d < 0) return std::nullopt;
        cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
      }
      return std::make_pair(cp, end - pos + 1);
    }
    for (const NamedEntity& e : kEntities)
      if (body == e.name) return std::make_pair(e.cp, end - pos + 1);
    return std::nullopt;
  }

  // ---- markup
  void markup() {
    std::string_view rest = in_.substr(pos_);
    if (rest.substr(0, 4) == "<!--") {
      const size_t end = find(in_, "-->", pos_ + 4);
      pos_ = end == std::string_view::npos ? in_.size() : end + 3;
      return;
    }
    if (rest.size() < 2 || !(std::isalpha(static_cast<unsigned char>(rest[1])) || rest[1] == '/' || rest[1] == '!' || rest[1] == '?')) {
      character('<');
      ++pos_;
      return;
    }
    Tag tag;
    if (!readTag(&tag)) {  // an unclosed tag at the end: nothing of it is text
      pos_ = in_.size();
      return;
    }
    if (!tag.closing && hidden_element(tag.name)) skipContent(tag.name);
    else element(tag);
  }

  // Reads "<...>" from pos_; false when no '>' ends it.
  bool readTag(Tag* tag) {
    size_t p = pos_ + 1;
    if (p < in_.size() && in_[p] == '/') {
      tag->closing = true;
      ++p;
    }
    while (p < in_.size() && (std::isalnum(static_cast<unsigned char>(in_[p])))) tag->name += lower(in_[p++]);
    while (p < in_.size() && in_[p] != '>') {
      if (in_[p] == '"' || in_[p] == '\'') {
        const size_t close = find(in_, in_[p], p + 1);
        if (close == std::string_view::npos) return false;
        p = close + 1;
        continue;
      }
      if (ka_starts_with_nocase(in_.substr(p), "href") && tag->name == "a") p = readHref(p + 4, tag);
      else ++p;
    }
    looked(p - pos_);
    if (p >= in_.size()) return false;
    pos_ = p + 1;
    return true;
  }

  // After "href": an optional '=' and a value (quoted or not); where to go on.
  size_t readHref(size_t p, Tag* tag) {
    while (p < in_.size() && std::isspace(static_cast<unsigned char>(in_[p]))) ++p;
    if (p >= in_.size() || in_[p] != '=') return p;
    ++p;
    while (p < in_.size() && std::isspace(static_cast<unsigned char>(in_[p]))) ++p;
    if (p >= in_.size()) return p;
    size_t end;
    if (in_[p] == '"' || in_[p] == '\'') {
      end = find(in_, in_[p], p + 1);
      if (end == std::string_view::npos) return in_.size();
      tag->href = decodeAttribute(in_.substr(p + 1, end - p - 1));
      return end + 1;
    }
    end = p;
    while (end < in_.size() && !std::isspace(static_cast<unsigned char>(in_[end])) && in_[end] != '>') ++end;
    tag->href = decodeAttribute(in_.substr(p, end - p));
    return end;
  }

  std::string decodeAttribute(std::string_view v) {
    std::string s;
    for (size_t i = 0; i < v.size();) {
      if (v[i] == '&') {
        if (auto e = entityAt(v, i)) {
          append_utf8(s, e->first);
          i += e->second;
          continue;
        }
      }
      s += v[i++];
    }
    const size_t first = s.find_first_not_of(" \t\r\n");
    const size_t last = s.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
  }

  void skipContent(const std::string& name) {
    for (size_t p = pos_; (p = find(in_, "</", p)) != std::string_view::npos; p += 2) {
      if (ka_starts_with_nocase(in_.substr(p + 2), name)) {
        const size_t end = find(in_, '>', p);
        pos_ = end == std::string_view::npos ? in_.size() : end + 1;
        return;
      }
    }
    pos_ = in_.size();
  }

  void element(const Tag& t) {
    const std::string& n = t.name;
    if (n == "b" || n == "strong") flag(bold_, t.closing);
    else if (n == "i" || n == "em") flag(italic_, t.closing);
    else if (n == "u" || n == "ins") flag(underline_, t.closing);
    else if (n.size() == 2 && n[0] == 'h' && n[1] >= '1' && n[1] <= '6') heading(n[1] - '0', t.closing);
    else if (n == "p" || n == "blockquote" || n == "hr" || n == "pre") paragraph();
    else if (n == "br") lineBreak(true);
    else if (n == "div" || n == "tr" || n == "table" || n == "dt" || n == "dd") lineBreak(false);
    else if (n == "ul" || n == "ol") list(n == "ol", t.closing);
    else if (n == "li" && !t.closing) item();
    else if (n == "a") anchor(t);
  }

  static void flag(int& depth, bool closing) {
    if (closing) depth = std::max(0, depth - 1);
    else depth = std::min(HtmlRichText::kMaxDepth, depth + 1);
  }

  void heading(int level, bool closing) {
    paragraph();
    heading_ = closing ? 0 : level;
  }

  void list(bool ordered, bool closing) {
    if (closing) {
      if (!lists_.empty()) lists_.pop_back();
      else return;
    } else if (lists_.size() < static_cast<size_t>(HtmlRichText::kMaxDepth)) {
      lists_.push_back({ordered, 0});
    }
    if (lists_.empty()) paragraph();
    else lineBreak(false);
  }

  void item() {
    lineBreak(false);
    const size_t depth = std::min<size_t>(std::max<size_t>(lists_.size(), 1), HtmlRichText::kMaxListIndent);
    std::string bullet(depth * 3, ' ');
    if (!lists_.empty() && lists_.back().ordered) bullet += std::to_string(++lists_.back().count) + ". ";
    else bullet += "\xE2\x80\xA2 ";  // U+2022
    emit(bullet);
    space_ = false;
  }

  // The open links, innermost last: each is its address's number in the result's
  // table (0 for an address that is no link), so that its runs name it, not copy it.
  void anchor(const Tag& t) {
    if (t.closing) {
      if (!links_.empty()) links_.pop_back();
    } else if (links_.size() < static_cast<size_t>(HtmlRichText::kMaxDepth)) {
      links_.push_back(linkNumber(t.href));
    }
  }

  uint32_t linkNumber(const std::string& href) {
    if (href.size() > HtmlRichText::kMaxLinkLength || !HtmlRichText::safeLink(href)) return 0;
    if (out_.links.empty() || out_.links.back() != href) out_.links.push_back(href);
    return static_cast<uint32_t>(out_.links.size());
  }

  // ---- text
  void entity() {
    if (auto e = entityAt(in_, pos_)) {
      pos_ += e->second;
      const uint32_t cp = e->first;
      character(cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF ? kReplacement : cp, true);
      return;
    }
    ++pos_;
    character('&');
  }

  void character(uint32_t cp, bool literal = false) {
    if (!literal && (cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == '\f')) {
      space_ = true;
      return;
    }
    if (cp < 0x20 || cp == 0x7F) return;  // other control characters are not text
    if (space_ && !atLineStart()) emit(" ");
    space_ = false;
    std::string s;
    append_utf8(s, cp);
    emit(s);
  }

  bool atLineStart() const { return out_.runs.empty() || out_.runs.back().text.back() == '\n'; }

  bool endsWithBlankLine() const {
    if (out_.runs.empty()) return true;
    const std::string& t = out_.runs.back().text;
    return t.size() >= 2 ? t.compare(t.size() - 2, 2, "\n\n") == 0 : false;
  }

  void lineBreak(bool always) {
    space_ = false;
    if (always || !atLineStart()) emitPlain("\n");
  }

  void paragraph() {
    lineBreak(false);
    if (!out_.runs.empty() && !endsWithBlankLine()) emitPlain("\n");
  }

  void emitPlain(const std::string& text) { append(RichRun{text, 0, 0, 0}); }

  void emit(const std::string& text) {
    RichRun r;
    r.text = text;
    r.style = static_cast<uint8_t>((bold_ ? RichRun::kBold : 0) | (italic_ ? RichRun::kItalic : 0) |
                                   (underline_ ? RichRun::kUnderline : 0));
    r.heading = static_cast<uint8_t>(heading_);
    if (!links_.empty()) r.link = links_.back();
    append(std::move(r));
  }

  void append(RichRun r) {
    if (!out_.runs.empty() && out_.runs.back().sameLook(r)) out_.runs.back().text += r.text;
    else out_.runs.push_back(std::move(r));
  }

  struct ListLevel {
    bool ordered;
    int count;
  };

  std::string_view in_;
  HtmlRichText::Effort* effort_;
  size_t pos_ = 0;
  RichText out_;
  int bold_ = 0, italic_ = 0, underline_ = 0, heading_ = 0;
  bool space_ = false;
  std::vector<ListLevel> lists_;
  std::vector<uint32_t> links_;
};

}  // namespace

std::string RichText::plain() const {
  std::string s;
  for (const RichRun& r : runs) s += r.text;
  return s;
}

const std::string& RichText::address(const RichRun& run) const {
  static const std::string kNone;
  return run.link == 0 || run.link > links.size() ? kNone : links[run.link - 1];
}

RichText HtmlRichText::convert(std::string_view html, Effort* effort) { return Converter(html, effort).run(); }

bool HtmlRichText::safeLink(std::string_view address) {
  if (!(ka_starts_with_nocase(address, "http://") || ka_starts_with_nocase(address, "https://"))) return false;
  // No control characters or blanks: what is shown as the address is what opens.
  return std::none_of(address.begin(), address.end(), [](char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '"';
  });
}
