#pragma once
// The About box's and the About panel's link: the label made a link to the home
// address (HomeAddress), which by default is the user guide in this program's folder.

#include <windows.h>

#include <string>

#include "ui/setup/HomeAddress.h"
#include "widgets/win32/TarnHyperLink.h"

inline bool attach_home_link(TarnHyperLink& link, HWND label) {
  char self[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string folder(self, n < MAX_PATH ? n : 0);
  folder.resize(folder.find_last_of("\\/") == std::string::npos ? 0 : folder.find_last_of("\\/"));
  return link.attach(label, HomeAddress::of(folder));
}
