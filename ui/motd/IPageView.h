#pragma once
// Where the message of the day shows its page. The program's view renders the
// page's HTML itself as styled text; a web-browser control could take its place
// behind this interface later. Both run on the dialog's thread only.

#include <string>

class IPageView {
 public:
  virtual ~IPageView() = default;
  // Shows the page in the file at path (the cached page).
  virtual void showPage(const std::string& path) = 0;
  // Shows one line of text instead of a page (why there is none).
  virtual void showLine(const std::string& text) = 0;
};
