#include "ui/motd/MotdPage.h"

#include <cstdio>

namespace {

// The file's bytes, at most limit of them; false when it cannot be read.
bool read_file(const std::string& path, uint64_t limit, std::string* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes->assign(static_cast<size_t>(limit), '\0');
  const size_t n = std::fread(bytes->data(), 1, bytes->size(), f);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  bytes->resize(n);
  return ok;
}

// The length of text's first bytes that end on a character's end.
size_t whole_characters(const std::string& text, size_t bytes) {
  if (bytes >= text.size()) return text.size();
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return bytes;
}

}  // namespace

MotdPage MotdPage::load(const std::string& path, uint64_t maxBytes) {
  std::string bytes;
  if (!read_file(path, maxBytes, &bytes)) {
    MotdPage page;
    page.path = path;
    page.problem = "The message of the day could not be read from " + path + ".";
    return page;
  }
  return fromHtml(path, bytes);
}

MotdPage MotdPage::fromHtml(const std::string& path, std::string_view html) {
  MotdPage page;
  page.path = path;
  RichText text = HtmlRichText::convert(html);
  if (text.plain().find_first_not_of(" \n") == std::string::npos) {
    page.problem = "The message of the day is empty.";
    return page;
  }
  page.text = cut(std::move(text));
  page.document = RichTextRtf::write(page.text);
  return page;
}

RichText MotdPage::cut(RichText text, size_t maxRuns, size_t maxBytes) {
  size_t bytes = 0, kept = 0;
  bool cutShort = false;
  for (; kept < text.runs.size(); ++kept) {
    if (kept == maxRuns) {
      cutShort = true;
      break;
    }
    std::string& t = text.runs[kept].text;
    if (bytes + t.size() > maxBytes) {
      t.resize(whole_characters(t, maxBytes - bytes));
      cutShort = true;
      if (!t.empty()) ++kept;
      break;
    }
    bytes += t.size();
  }
  if (!cutShort) return text;
  text.runs.resize(kept);
  text.runs.push_back(RichRun{std::string("\n\n") + kCutNote, 0, 0, 0});
  return text;
}
