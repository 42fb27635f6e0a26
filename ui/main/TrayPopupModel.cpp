#include "ui/main/TrayPopupModel.h"

#include <algorithm>
#include <cstring>

const TrayPopupModel::Row TrayPopupModel::kRowTable[kRows] = {
    {"About Vantrell", 16},       {"Message of the day", 32798},      {"Bring to front", 32792},
    {"Override", 32791},          {"Reset vantrell position", 32825}, {"Exit", 32790},
};

const char* TrayPopupModel::rowText(int row, bool motdAddressSet) {
  if (row < 0 || row >= kRows) return "";
  return row == kMotdRow && !motdAddressSet ? kNoMotdText : kRowTable[row].text;
}

TrayPopupModel::Notice TrayPopupModel::decode(uint32_t wparam, uint32_t lparam, uint32_t iconId) {
  // Version 4 puts the icon id in the high word of lParam and the anchor in wParam.
  const bool v4 = (lparam >> 16) == iconId;
  const uint32_t id = v4 ? lparam >> 16 : wparam;
  const uint32_t event = v4 ? lparam & 0xFFFF : lparam;
  if (id != iconId && (id & 0xFFFF) != iconId) return {Action::kIgnored};
  if (event == kLeftDoubleClick) return {Action::kBringToFront};
  if (v4 && event == kContextMenu) {
    return {Action::kPopupAtAnchor, static_cast<int16_t>(wparam & 0xFFFF), static_cast<int16_t>(wparam >> 16)};
  }
  if (!v4 && (event == kRightButtonUp || event == kContextMenu)) return {Action::kPopupAtCursor};
  return {Action::kUnhandled};
}

bool TrayPopupModel::mayOpen(uint32_t now) {
  if (opened_ && static_cast<uint32_t>(now - lastOpen_) < kDuplicateMs) return false;
  opened_ = true;
  lastOpen_ = now;
  return true;
}

TrayPopupModel::Geometry TrayPopupModel::layout(int charWidth, int charHeight, int32_t x, int32_t,
                                                const KaRect& area, int smallIconWidth, bool motdAddressSet) {
  const int w = std::max(charWidth, 1), h = std::max(charHeight, 1);
  size_t longest = 0;
  for (int row = 0; row < kRows; ++row) longest = std::max(longest, std::strlen(rowText(row, motdAddressSet)));
  const int width = w * static_cast<int>(longest + 4);
  const int height = kRows * h + 48;
  int left = x + smallIconWidth / 2 - width;
  if (left + width > area.right) left = area.right - width;
  if (left < area.left) left = area.left;
  int top = area.bottom - height - 1;
  if (top < area.top) top = area.top;
  return {KaRect{left, top, left + width, top + height}, h + 8, 2 * w};
}

int TrayPopupModel::rowAt(int y, int rowHeight) {
  if (y < 0 || rowHeight <= 0) return -1;
  const int row = y / rowHeight;
  return row < kRows ? row : -1;
}
