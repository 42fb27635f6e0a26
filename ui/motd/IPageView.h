#pragma once
// Where the message of the day shows its page. The program's view shows the page's
// styled text (made on the dialog's worker); a web-browser control could take its
// place behind this interface later and open the page's file instead. Both run on
// the dialog's thread only.

#include <string>

struct MotdPage;

class IPageView {
 public:
  virtual ~IPageView() = default;
  // Shows the page (its file and its styled text).
  virtual void showPage(const MotdPage& page) = 0;
  // Shows one line of text instead of a page (why there is none).
  virtual void showLine(const std::string& text) = 0;
};
