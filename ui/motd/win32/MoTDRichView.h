#pragma once
// The message of the day's page view: a read-only RichEdit control showing the page
// as styled text, taken in as one RTF document made on the dialog's worker
// (MotdPage). Links are drawn as links; the view finds the one under the pointer
// itself (the hand cursor over it, a click opens it in the user's browser) and opens
// only http(s) addresses.

#include <windows.h>

#include <functional>
#include <string>

#include "ui/motd/IPageView.h"
#include "ui/motd/RichTextRtf.h"

class MoTDRichView : public IPageView {
 public:
  MoTDRichView();
  ~MoTDRichView() override;

  // The control as a child of parent; false when it cannot be made.
  bool create(HWND parent, int id, const RECT& place);
  void move(int x, int y, int width, int height);
  HWND handle() const { return hwnd_; }

  void showPage(const MotdPage& page) override;
  void showLine(const std::string& text) override;

  // The parent hands its WM_NOTIFY here; true when it was the view's.
  bool notify(const NMHDR* header);
  // Opens an address the user clicked (the browser unless a test says otherwise).
  std::function<void(const std::string&)> openLink;

 private:
  static LRESULT CALLBACK subclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                       DWORD_PTR self);
  void show(const RtfDocument& document);
  // The link under a point of the control's client area, null for none.
  const RtfDocument::Link* linkAt(POINT client) const;

  HWND hwnd_ = nullptr;
  HMODULE library_ = nullptr;
  RtfDocument shown_;
};
