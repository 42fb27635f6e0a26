#pragma once
// A fake cursor: a tiny topmost tool window that shows, in a game window, where a
// click from a peer would land. It never takes the focus and lets every click pass
// to the game below: it is layered and transparent to the mouse, so that a click
// played at its very point reaches the game, not the cursor. It shows only its
// arrow (the cursors' picture when there is one, else its own triangle): the rest
// of its 10 x 10 pixels is painted in its see-through colour key. The arrow's tip
// marks the point.

#include "layout/win32/CursorImage.h"
#include "layout/win32/WnCore.h"

class WnCursor : public WnCore {
 public:
  static constexpr const char* kClassName = "FakeCursor";
  static constexpr const char* kTitle = "FakeMouse";
  static constexpr int kSize = 10;
  // Painted in this colour, the cursor shows what lies beneath.
  static constexpr COLORREF kSeeThrough = RGB(255, 0, 255);

  // image: the picture to show (not owned; null: the cursor's own triangle).
  explicit WnCursor(CursorImage* image = nullptr);

  // Made (hidden, topmost at 10,10, 10 x 10, and never shown on the way) when its
  // window does not exist.
  void ensure();
  // Shown with its tip at the screen point; made first when needed.
  void showAt(int x, int y);
  // Hidden when shown.
  void hideIfShown();

  void paint(HDC dc, const RECT& r) override;

 protected:
  void onCreated() override;
  void attach() override;
  void detach() override;
  int onEraseBackground(MsgArgs* args);

 private:
  CursorImage* image_;
};
