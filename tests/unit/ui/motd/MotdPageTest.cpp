// The page as the view gets it from the worker: read from its file (no more than a
// download brings), converted, and cut to what the view shows; a page that cannot
// be read or shows nothing says so in words instead.
#include "ui/motd/MotdPage.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestFiles.h"

namespace {

TEST(MotdPage, AFileIsReadAndConverted) {
  TempDir dir;
  write_bytes(dir.file("p.html"), "<h1>News</h1><p>More <a href=\"http://x.test/\">here</a>.</p>");
  const MotdPage page = MotdPage::load(dir.file("p.html"), 1 << 20);
  EXPECT_EQ(page.problem, "");
  EXPECT_EQ(page.path, dir.file("p.html"));
  EXPECT_EQ(page.text.plain(), "News\n\nMore here.\n\n");
  EXPECT_EQ(page.text.links, std::vector<std::string>{"http://x.test/"});
}

TEST(MotdPage, WhatCannotBeShownIsSaidInWords) {
  TempDir dir;
  write_bytes(dir.file("empty.html"), "<html><head><title>t</title></head><body> <p> </p></body></html>");
  struct Case {
    const char* name;
    std::string path;
    std::string problem;
  } cases[] = {
      {"no file", dir.file("missing.html"), "The message of the day could not be read from " + dir.file("missing.html") + "."},
      {"nothing to show", dir.file("empty.html"), "The message of the day is empty."},
  };
  for (const Case& c : cases) {
    const MotdPage page = MotdPage::load(c.path, 1 << 20);
    EXPECT_EQ(page.problem, c.problem) << c.name;
    EXPECT_TRUE(page.text.empty()) << c.name;
  }
}

TEST(MotdPage, OnlyTheFirstBytesAsADownloadWouldBringAreRead) {
  TempDir dir;
  write_bytes(dir.file("p.html"), "first" + std::string(100, ' ') + "second");
  EXPECT_EQ(MotdPage::load(dir.file("p.html"), 10).text.plain(), "first");
}

// A page of many small runs (4 MB, a download's most): the view gets the first ones
// and a note, never the whole.
TEST(MotdPage, AHugePageIsCutAfterItsFirstRuns) {
  std::string html;
  while (html.size() < (4u << 20)) html += "<b>a</b><i>b</i>";
  const MotdPage page = MotdPage::fromHtml("p.html", html);
  ASSERT_EQ(page.text.runs.size(), MotdPage::kMaxRuns + 1);
  EXPECT_EQ(page.text.runs[0].text, "a");
  EXPECT_EQ(page.text.runs.back().text, std::string("\n\n") + MotdPage::kCutNote);
  EXPECT_EQ(page.text.runs.back().style, 0);
}

TEST(MotdPage, CutByBytesNeverInsideACharacter) {
  RichText text;
  text.runs.push_back(RichRun{"abc", RichRun::kBold, 0, 0});
  text.runs.push_back(RichRun{"d\xE2\x82\xAC" "e", 0, 0, 0});  // d, the euro sign, e
  text.runs.push_back(RichRun{"f", RichRun::kItalic, 0, 0});
  struct Case {
    size_t bytes;
    const char* kept;
  } cases[] = {{3, "abc"}, {4, "abcd"}, {5, "abcd"}, {6, "abcd"}, {7, "abcd\xE2\x82\xAC"}, {8, "abcd\xE2\x82\xAC" "e"}};
  for (const Case& c : cases) {
    const RichText cut = MotdPage::cut(text, 100, c.bytes);
    const std::string shown = cut.plain();
    EXPECT_EQ(shown, std::string(c.kept) + "\n\n" + MotdPage::kCutNote) << c.bytes;
  }
  EXPECT_EQ(MotdPage::cut(text, 100, 9).plain(), "abcd\xE2\x82\xAC" "ef") << "all of it fits: no note";
  EXPECT_EQ(MotdPage::cut(text, 3, 100).plain(), "abcd\xE2\x82\xAC" "ef");
  EXPECT_EQ(MotdPage::cut(text, 2, 100).plain(), std::string("abcd\xE2\x82\xAC" "e\n\n") + MotdPage::kCutNote);
}

}  // namespace
