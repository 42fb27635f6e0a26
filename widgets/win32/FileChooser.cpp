#include "widgets/win32/FileChooser.h"

#include <commdlg.h>

#include <cstdio>

#include "foundation/MutexGate.h"

namespace {

MutexGate g_folderGate;
std::string g_folder;  // where the next dialog starts

// The dialog comes up in front of its owner.
UINT_PTR CALLBACK comeForward(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    HWND frame = GetParent(dialog) ? GetParent(dialog) : dialog;
    SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  return 0;
}

}  // namespace

std::string FileChooser::open(HWND owner, const std::string& filter, const std::string& extension) {
  return run(owner, filter, extension, false);
}

std::string FileChooser::save(HWND owner, const std::string& filter, const std::string& extension) {
  return run(owner, filter, extension, true);
}

std::string FileChooser::run(HWND owner, const std::string& filter, const std::string& extension, bool save) {
  std::string filters = filter;
  if (!filters.empty()) {
    const char separator = filters.back();
    for (char& c : filters) {
      if (c == separator) c = '\0';
    }
  }
  std::string folder;
  {
    GateLock lock(g_folderGate);
    if (g_folder.empty()) {
      char current[MAX_PATH] = {};
      GetCurrentDirectoryA(sizeof current, current);
      g_folder = current;
    }
    folder = g_folder;
  }
  char path[MAX_PATH] = {};
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filters.c_str();
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrInitialDir = folder.c_str();
  ofn.lpstrDefExt = extension.c_str();
  ofn.Flags = save ? OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST
                   : OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK;
  ofn.lpfnHook = save ? nullptr : &comeForward;
  const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  if (!chosen) {
    if (const DWORD error = CommDlgExtendedError()) {
      char text[80];
      std::snprintf(text, sizeof text, "%s failed with error code %lu", save ? "GetSaveFileName" : "GetOpenFileName",
                    static_cast<unsigned long>(error));
      MessageBoxA(owner, text, "Error", MB_OK);
    }
    return {};
  }
  const std::string chosenPath = path;
  const size_t cut = chosenPath.find_last_of("\\/");
  if (cut != std::string::npos) {
    GateLock lock(g_folderGate);
    g_folder = chosenPath.substr(0, cut);
  }
  return chosenPath;
}
