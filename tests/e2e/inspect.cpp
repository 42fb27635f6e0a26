// inspect.exe TITLE-PREFIX: prints what the first top-level window whose title
// starts with TITLE-PREFIX shows, for the end-to-end tests, as a user would read it:
//   window <hwnd> visible=<0|1> rect=<l>,<t>,<r>,<b> title=<text>
//   control <id> <class> visible=<0|1> checked=<0|1> rect=<l>,<t>,<r>,<b> text=<text>
//   column <index> <title>             (list views: columns in display order)
//   header <index> <l>,<t>,<r>,<b>     (list views: each column's header item)
//   row <index> <text>|<text>|...      (list views: each item's cells)
//   rowrect <index> <l>,<t>,<r>,<b>    (list views: each item's rectangle)
//   item <control id> <index> <text>   (combo and list boxes: their list, such as a history)
// Screen coordinates. List views live in another process: their texts are read
// through memory lent in that process. Exit code 1 when no such window exists.

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Search {
  const char* prefix;
  HWND found;
};

BOOL CALLBACK find_top(HWND hwnd, LPARAM lparam) {
  auto* s = reinterpret_cast<Search*>(lparam);
  char title[512] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  if (std::strncmp(title, s->prefix, std::strlen(s->prefix)) == 0) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// A buffer in the list view's process, for the messages that take pointers.
class Remote {
 public:
  explicit Remote(HWND hwnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) memory_ = VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  }
  ~Remote() {
    if (memory_) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  bool ok() const { return memory_ != nullptr; }
  char* at(size_t offset) const { return static_cast<char*>(memory_) + offset; }
  void put(size_t offset, const void* data, size_t size) { WriteProcessMemory(process_, at(offset), data, size, nullptr); }
  void get(size_t offset, void* data, size_t size) { ReadProcessMemory(process_, at(offset), data, size, nullptr); }

 private:
  HANDLE process_ = nullptr;
  void* memory_ = nullptr;
};

constexpr size_t kTextAt = 1024;

// Sends a list-view message whose request (a column or an item) points at a text
// buffer, both lent in the list view's process, and gives back the text.
template <typename Request>
std::string remote_text(Remote& remote, HWND list, UINT message, WPARAM wparam, Request request) {
  request.pszText = remote.at(kTextAt);
  request.cchTextMax = 256;
  remote.put(0, &request, sizeof request);
  char text[256] = {};
  if (SendMessageA(list, message, wparam, reinterpret_cast<LPARAM>(remote.at(0)))) remote.get(kTextAt, text, 255);
  return text;
}

void list_view(HWND list) {
  Remote remote(list);
  if (!remote.ok()) return;
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  const int columns = header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  for (int c = 0; c < columns; ++c) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT;
    std::printf("column %d %s\n", c, remote_text(remote, list, LVM_GETCOLUMNA, c, column).c_str());
  }
  for (int c = 0; c < columns; ++c) {
    RECT r = {};
    if (!SendMessageA(header, HDM_GETITEMRECT, c, reinterpret_cast<LPARAM>(remote.at(0)))) continue;
    remote.get(0, &r, sizeof r);
    MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&r), 2);
    std::printf("header %d %ld,%ld,%ld,%ld\n", c, r.left, r.top, r.right, r.bottom);
  }
  const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < columns; ++c) {
      LVITEMA item = {};
      item.iSubItem = c;
      line += (c ? "|" : "") + remote_text(remote, list, LVM_GETITEMTEXTA, r, item);
    }
    std::printf("row %d %s\n", r, line.c_str());
    RECT bounds = {};
    bounds.left = LVIR_BOUNDS;
    remote.put(0, &bounds, sizeof bounds);
    if (SendMessageA(list, LVM_GETITEMRECT, r, reinterpret_cast<LPARAM>(remote.at(0)))) {
      remote.get(0, &bounds, sizeof bounds);
      MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&bounds), 2);
      std::printf("rowrect %d %ld,%ld,%ld,%ld\n", r, bounds.left, bounds.top, bounds.right, bounds.bottom);
    }
  }
}

// The system carries a combo or list box's texts across processes itself (their
// messages are the system's own, unlike the list view's).
void box_items(HWND box, UINT countMessage, UINT lengthMessage, UINT textMessage) {
  const int count = static_cast<int>(SendMessageA(box, countMessage, 0, 0));
  for (int i = 0; i < count; ++i) {
    const LRESULT length = SendMessageA(box, lengthMessage, i, 0);
    if (length < 0 || length >= 1024) continue;
    // Through the wide message: across processes, Wine delivers the narrow one's text as wide characters.
    wchar_t wide[1024] = {};
    SendMessageW(box, textMessage, i, reinterpret_cast<LPARAM>(wide));
    char text[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    std::printf("item %d %d %s\n", GetDlgCtrlID(box), i, text);
  }
}

BOOL CALLBACK each_child(HWND hwnd, LPARAM) {
  char cls[64] = {}, text[512] = {};
  // A combo box's own edit and list are parts of it, not controls of the dialog (the
  // edit's number would shadow a control of the same number).
  GetClassNameA(GetParent(hwnd), cls, sizeof cls);
  if (std::strcmp(cls, "ComboBox") == 0) return TRUE;
  GetClassNameA(hwnd, cls, sizeof cls);
  SendMessageA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  // One line per control: a text of several lines is written with "\n" between them.
  std::string shown;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') shown += "\\n";
    else if (*p != '\r') shown += *p;
  }
  RECT r;
  GetWindowRect(hwnd, &r);
  const bool checked = std::strcmp(cls, "Button") == 0 && SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
  std::printf("control %d %s visible=%d checked=%d rect=%ld,%ld,%ld,%ld text=%s\n", GetDlgCtrlID(hwnd), cls,
              IsWindowVisible(hwnd) ? 1 : 0, checked ? 1 : 0, r.left, r.top, r.right, r.bottom, shown.c_str());
  if (std::strcmp(cls, WC_LISTVIEWA) == 0) list_view(hwnd);
  if (std::strcmp(cls, "ComboBox") == 0) box_items(hwnd, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
  if (std::strcmp(cls, "ListBox") == 0) box_items(hwnd, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: inspect TITLE-PREFIX\n");
    return 2;
  }
  Search search{argv[1], nullptr};
  EnumWindows(find_top, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return 1;
  char title[512] = {};
  GetWindowTextA(search.found, title, sizeof title);
  RECT r;
  GetWindowRect(search.found, &r);
  std::printf("window %p visible=%d rect=%ld,%ld,%ld,%ld title=%s\n", static_cast<void*>(search.found),
              IsWindowVisible(search.found) ? 1 : 0, r.left, r.top, r.right, r.bottom, title);
  EnumChildWindows(search.found, each_child, 0);
  std::fflush(stdout);
  return 0;
}
