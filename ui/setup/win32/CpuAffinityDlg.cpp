#include "ui/setup/win32/CpuAffinityDlg.h"

#include <string>

#include "resources/setup.h"

namespace {

constexpr int kClientWidth = 312, kClientHeight = 204;

}  // namespace

CpuAffinityDlg::CpuAffinityDlg(uint64_t selection, uint64_t allowed)
    : KaDialogPanel(IDD_CPU_AFFINITY), model_(selection, allowed) {}

void CpuAffinityDlg::build() {
  HWND hwnd = KaDialogPanel::handle();
  SetWindowTextA(hwnd, model_.caption().c_str());
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  auto child = [&](const char* cls, const std::string& text, DWORD style, int id, int x, int y, int w, int h) {
    HWND c = CreateWindowExA(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
  };
  for (int cpu = 0; cpu < CpuAffinityModel::kCpus; ++cpu) {
    const CpuAffinityModel::Place p = CpuAffinityModel::place(cpu);
    HWND box = child("Button", std::to_string(cpu + 1), WS_TABSTOP | BS_AUTOCHECKBOX, IDC_CPU_FIRST + cpu, p.x, p.y,
                     p.width, p.height);
    SendMessageA(box, BM_SETCHECK, model_.checked(cpu) ? BST_CHECKED : BST_UNCHECKED, 0);
    EnableWindow(box, model_.enabled(cpu));
  }
  child("Static", "cores:", 0, IDC_CPU_CORES_LABEL, 12, 182, 28, 14);
  child("Static", model_.rangeText(), 0, IDC_CPU_RANGE, 42, 182, 258, 14);
  RECT r{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  for (uint32_t key : {IDOK, IDCANCEL}) {
    onCommand(key, [this, key] {
      takeChoice();
      end(key);
    });
  }
}

void CpuAffinityDlg::takeChoice() {
  HWND hwnd = KaDialogPanel::handle();
  for (int cpu = 0; cpu < CpuAffinityModel::kCpus; ++cpu) {
    model_.setChecked(cpu, IsDlgButtonChecked(hwnd, IDC_CPU_FIRST + cpu) == BST_CHECKED);
  }
  SetDlgItemTextA(hwnd, IDC_CPU_RANGE, model_.rangeText().c_str());
}

INT_PTR CpuAffinityDlg::handle(UINT message, WPARAM wparam, LPARAM, bool& handled) {
  if (message == WM_CLOSE) {
    takeChoice();
    end(IDCANCEL);
    handled = true;
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  if (id >= IDC_CPU_FIRST && id < IDC_CPU_FIRST + CpuAffinityModel::kCpus && HIWORD(wparam) == BN_CLICKED) {
    takeChoice();
    handled = true;
    return TRUE;
  }
  return FALSE;
}
