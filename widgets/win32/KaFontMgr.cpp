#include "widgets/win32/KaFontMgr.h"

KaFontMgr& KaFontMgr::instance() {
  static KaFontMgr cache;
  return cache;
}

HFONT KaFontMgr::get(const FontStyle& font) {
  GateLock lock(gate_);
  const Key key{font.face, font.size, font.weight};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    ++it->second.uses;
    return it->second.font;
  }
  HDC screen = GetDC(nullptr);
  LOGFONTA lf = {};
  lf.lfHeight = -MulDiv(font.size, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  lf.lfWeight = font.weight;
  lstrcpynA(lf.lfFaceName, font.face.c_str(), LF_FACESIZE);
  HFONT made = CreateFontIndirectA(&lf);
  if (made) entries_[key] = {made, 1};
  return made;
}

int KaFontMgr::release(HFONT font) {
  if (!font) return 0;
  GateLock lock(gate_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->second.font != font) continue;
    if (--it->second.uses > 0) return it->second.uses;
    DeleteObject(font);
    entries_.erase(it);
    return 0;
  }
  return -1;
}
