#pragma once
// The tray icon's decisions, without the system: what a notification from the
// notification area means (both the version-4 and the old form), when a popup may
// open (not twice within 150 ms), the popup's six rows (the message of the day's
// saying so when no address is set), its size and place in the work area, and
// which row a point or key chooses.

#include <cstdint>
#include <string>

#include "foundation/KaRect.h"

class TrayPopupModel {
 public:
  static constexpr uint32_t kIconId = 139;
  static constexpr uint32_t kDuplicateMs = 150;
  static constexpr int kRows = 6;
  // Notification events.
  static constexpr uint32_t kContextMenu = 0x7B, kRightButtonUp = 0x205, kLeftDoubleClick = 0x203;

  struct Row {
    const char* text;
    int command;
  };
  static const Row kRowTable[kRows];
  static constexpr int kMotdRow = 1;
  static constexpr const char* kNoMotdText = "Message of the day: no address set";
  // A row's text: the message of the day's says so when no address is set.
  static const char* rowText(int row, bool motdAddressSet);

  enum class Action { kIgnored, kPopupAtAnchor, kPopupAtCursor, kBringToFront, kUnhandled };
  struct Notice {
    Action action;
    int32_t x = 0, y = 0;  // the anchor, for kPopupAtAnchor
  };
  static Notice decode(uint32_t wparam, uint32_t lparam, uint32_t iconId = kIconId);

  // Whether a popup may open at now (and, when it may, now is remembered).
  bool mayOpen(uint32_t now);

  struct Geometry {
    KaRect window;
    int rowHeight;
    int indent;
  };
  // charWidth and charHeight of the popup's font (each at least 1), the point the
  // popup belongs to, the work area of its monitor and the small icon's width.
  static Geometry layout(int charWidth, int charHeight, int32_t x, int32_t y, const KaRect& workArea,
                         int smallIconWidth, bool motdAddressSet = true);
  // The row under client y, or -1 below the last.
  static int rowAt(int y, int rowHeight);

 private:
  uint32_t lastOpen_ = 0;
  bool opened_ = false;
};
