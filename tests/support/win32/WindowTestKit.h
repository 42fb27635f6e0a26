#pragma once
// Small helpers of the Windows-side tests: running the test thread's messages,
// reading a list view's texts, pressing a key through the system's input queue.

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace window_test {

// Runs every message waiting for this thread (through the dialog's keyboard
// navigation when dialog is given).
inline void pumpMessages(HWND dialog = nullptr) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (dialog && IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Runs this thread's messages until pred holds; false after patience without it.
template <typename P>
bool pumpUntil(P pred, DWORD patienceMs = 10000) {
  const DWORD start = GetTickCount();
  while (!pred()) {
    if (GetTickCount() - start > patienceMs) return false;
    pumpMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// The text of a list view's cell (this process's list views).
inline std::string listItemText(HWND list, int item, int column) {
  char text[256] = {};
  LVITEMA lv = {};
  lv.iSubItem = column;
  lv.pszText = text;
  lv.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&lv));
  return text;
}

// One key event through SendInput, with the key's scan code as a keyboard gives it.
inline void sendKey(WORD vk, DWORD flags) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = flags;
  SendInput(1, &in, sizeof in);
}

}  // namespace window_test
