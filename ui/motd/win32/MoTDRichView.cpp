#include "ui/motd/win32/MoTDRichView.h"

#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>

#include "ui/motd/MotdPage.h"

namespace {

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

// The control reads the document through this, in pieces.
struct StreamSource {
  const std::string* text;
  size_t at;
};

DWORD CALLBACK read_piece(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  const size_t n = std::min(static_cast<size_t>(size), source->text->size() - source->at);
  std::copy_n(source->text->data() + source->at, n, buffer);
  source->at += n;
  *read = static_cast<LONG>(n);
  return 0;
}

constexpr UINT_PTR kSubclassId = 1;

}  // namespace

MoTDRichView::MoTDRichView() {
  openLink = [](const std::string& address) {
    ShellExecuteW(nullptr, L"open", wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  };
}

MoTDRichView::~MoTDRichView() {
  if (hwnd_ && IsWindow(hwnd_)) {
    RemoveWindowSubclass(hwnd_, &MoTDRichView::subclassProc, kSubclassId);
    DestroyWindow(hwnd_);
  }
  if (library_) FreeLibrary(library_);
}

bool MoTDRichView::create(HWND parent, int id, const RECT& place) {
  library_ = LoadLibraryA("riched20.dll");
  hwnd_ = CreateWindowExW(0, L"RichEdit20W", L"Message of the Day",
                          WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                          place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  if (!hwnd_) return false;
  // The clicks come to the parent as EN_MSGFILTER; the cursor is the view's own.
  SendMessageW(hwnd_, EM_SETEVENTMASK, 0, ENM_MOUSEEVENTS);
  SendMessageW(hwnd_, EM_AUTOURLDETECT, FALSE, 0);
  SendMessageW(hwnd_, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(MotdPage::kMaxTextBytes * 2));
  SetWindowSubclass(hwnd_, &MoTDRichView::subclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

void MoTDRichView::move(int x, int y, int width, int height) {
  if (hwnd_) MoveWindow(hwnd_, x, y, width, height, TRUE);
}

void MoTDRichView::showPage(const MotdPage& page) {
  if (!page.problem.empty()) showLine(page.problem);
  else show(page.document);
}

void MoTDRichView::showLine(const std::string& text) {
  RichText rt;
  rt.runs.push_back(RichRun{text, 0, 0, 0});
  show(RichTextRtf::write(rt));
}

void MoTDRichView::show(const RtfDocument& document) {
  if (!hwnd_) return;
  shown_ = document;
  StreamSource source{&shown_.rtf, 0};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, &read_piece};
  SendMessageW(hwnd_, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  SendMessageW(hwnd_, EM_SETSEL, 0, 0);
}

const RtfDocument::Link* MoTDRichView::linkAt(POINT client) const {
  if (shown_.links.empty()) return nullptr;
  POINTL p{client.x, client.y};
  const LRESULT at = SendMessageW(hwnd_, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&p));
  const RtfDocument::Link* link = shown_.linkAt(static_cast<int32_t>(at));
  if (!link) return nullptr;
  // The nearest character of a point past a line's end is still that line's last:
  // only a point on the character itself is on the link.
  POINTL start{};
  SendMessageW(hwnd_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&start), at);
  POINTL next{};
  SendMessageW(hwnd_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&next), at + 1);
  const bool sameLine = next.y == start.y;
  if (client.x < start.x || (sameLine && client.x > next.x)) return nullptr;
  return link;
}

LRESULT CALLBACK MoTDRichView::subclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                            DWORD_PTR self) {
  auto* view = reinterpret_cast<MoTDRichView*>(self);
  if (message == WM_SETCURSOR && LOWORD(lparam) == HTCLIENT) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    if (view->linkAt(p)) {
      SetCursor(LoadCursor(nullptr, IDC_HAND));
      return TRUE;
    }
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

bool MoTDRichView::notify(const NMHDR* header) {
  if (!hwnd_ || header->hwndFrom != hwnd_ || header->code != EN_MSGFILTER) return false;
  const auto* filter = reinterpret_cast<const MSGFILTER*>(header);
  if (filter->msg != WM_LBUTTONUP) return true;
  CHARRANGE selected{};
  SendMessageW(hwnd_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selected));
  if (selected.cpMin != selected.cpMax) return true;  // the user selected text
  const POINT p{static_cast<short>(LOWORD(filter->lParam)), static_cast<short>(HIWORD(filter->lParam))};
  if (const RtfDocument::Link* link = linkAt(p)) {
    // Checked once more where it is acted on: only web addresses are opened.
    if (HtmlRichText::safeLink(link->address) && openLink) openLink(link->address);
  }
  return true;
}
