#pragma once
// A hyperlink on a dialog: a static control made into a link to an address (its
// own text when no address is given). It shows its text underlined in the status
// bar's font, blue until visited, purple once visited and in the highlight colour
// while the pointer is over it (it holds the mouse while the pointer is inside, to
// see it leave), on the dialog's background, with the hand cursor. A click opens the
// address (LinkOpener: the shell, then the program ".htm" files open with); when
// nothing opens it, it beeps and says why in a message box.

#include <windows.h>

#include <string>

#include "widgets/LinkOpener.h"

class TarnHyperLink {
 public:
  static constexpr COLORREF kUnvisited = RGB(0, 0, 238), kVisited = RGB(85, 26, 139);

  TarnHyperLink();
  ~TarnHyperLink();
  TarnHyperLink(const TarnHyperLink&) = delete;
  TarnHyperLink& operator=(const TarnHyperLink&) = delete;

  // Makes the static control a link to address; false when it is no window.
  bool attach(HWND control, const std::string& address = "");
  HWND handle() const { return hwnd_; }
  const std::string& address() const { return address_; }
  bool visited() const { return visited_; }
  bool hovered() const { return hovered_; }
  COLORREF textColour() const;

  // What opens the address (the system's unless a test says otherwise).
  LinkOpener::System system;

 private:
  static LRESULT CALLBACK subclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                       DWORD_PTR self);
  void detach();
  void paint();
  void mouseMoved(POINT client);
  void hover(bool on);
  void click();
  static HCURSOR handCursor();

  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  HCURSOR hand_ = nullptr;
  bool ownHand_ = false;
  bool visited_ = false;
  bool hovered_ = false;
  std::string address_;
};
