#pragma once
// The message of the day's page as the view shows it, made on the dialog's worker:
// the page file read (no more than a download may bring), converted to styled text,
// cut to what the view shows and written as one RTF document. The dialog's thread
// then only hands that document to its control, so a huge or hostile page never
// holds up the thread that also runs the main window and the countdown.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/motd/HtmlRichText.h"
#include "ui/motd/RichTextRtf.h"

struct MotdPage {
  // What the view shows at most: a news page is far shorter.
  static constexpr size_t kMaxRuns = 2000;
  static constexpr size_t kMaxTextBytes = 256 * 1024;
  static constexpr const char* kCutNote = "(The rest of the page is not shown.)";

  std::string path;     // the page file
  RichText text;        // what the view shows; empty when there is a problem
  RtfDocument document;  // the same for the view's control
  std::string problem;  // why no page is shown, for the user; empty when there is a page

  // The page in the file at path, at most maxBytes of it.
  static MotdPage load(const std::string& path, uint64_t maxBytes);
  // The page of these bytes (read from path).
  static MotdPage fromHtml(const std::string& path, std::string_view html);
  // text cut after maxRuns runs or maxBytes bytes of text (never inside a
  // character), with the note on a line of its own after the cut.
  static RichText cut(RichText text, size_t maxRuns = kMaxRuns, size_t maxBytes = kMaxTextBytes);
};
