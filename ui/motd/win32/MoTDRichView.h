#pragma once
// The message of the day's page view: a read-only RichEdit control showing the page
// converted to styled text (HtmlRichText). Links are shown as links and open in the
// user's browser when clicked, and only when they lead to an http(s) address.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/motd/HtmlRichText.h"
#include "ui/motd/IPageView.h"

class MoTDRichView : public IPageView {
 public:
  MoTDRichView();
  ~MoTDRichView() override;

  // The control as a child of parent; false when it cannot be made.
  bool create(HWND parent, int id, const RECT& place);
  void move(int x, int y, int width, int height);
  HWND handle() const { return hwnd_; }

  void showPage(const std::string& path) override;
  void showLine(const std::string& text) override;

  // The parent hands its WM_NOTIFY here; true when it was the view's.
  bool notify(const NMHDR* header);
  // Opens an address the user clicked (the browser unless a test says otherwise).
  std::function<void(const std::string&)> openLink;

 private:
  struct LinkSpan {
    LONG from, to;
    std::string address;
  };
  void show(const RichText& text);
  void append(const RichRun& run);

  HWND hwnd_ = nullptr;
  HMODULE library_ = nullptr;
  std::vector<LinkSpan> links_;
};
