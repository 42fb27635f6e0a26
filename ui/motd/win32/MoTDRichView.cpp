#include "ui/motd/win32/MoTDRichView.h"

#include <richedit.h>
#include <shellapi.h>

#include <cstdio>

#include "ui/motd/CurlTransfer.h"

namespace {

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

// The page file's bytes, no more than a download may bring; false when unreadable.
bool read_page(const std::string& path, std::string* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const size_t limit = CurlTransfer::kPageLimits.maxBytes;
  bytes->assign(limit, '\0');
  const size_t n = std::fread(bytes->data(), 1, limit, f);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  bytes->resize(n);
  return ok;
}

// Point sizes of the headings h1..h6 and of body text.
constexpr int kHeadingPoints[] = {10, 18, 15, 13, 11, 10, 10};

}  // namespace

MoTDRichView::MoTDRichView() {
  openLink = [](const std::string& address) {
    ShellExecuteW(nullptr, L"open", wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  };
}

MoTDRichView::~MoTDRichView() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  if (library_) FreeLibrary(library_);
}

bool MoTDRichView::create(HWND parent, int id, const RECT& place) {
  library_ = LoadLibraryA("riched20.dll");
  hwnd_ = CreateWindowExW(0, L"RichEdit20W", L"Message of the Day",
                          WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                          place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  if (!hwnd_) return false;
  SendMessageW(hwnd_, EM_SETEVENTMASK, 0, ENM_LINK);
  SendMessageW(hwnd_, EM_AUTOURLDETECT, FALSE, 0);
  SendMessageW(hwnd_, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(CurlTransfer::kPageLimits.maxBytes * 2));
  return true;
}

void MoTDRichView::move(int x, int y, int width, int height) {
  if (hwnd_) MoveWindow(hwnd_, x, y, width, height, TRUE);
}

void MoTDRichView::showPage(const std::string& path) {
  std::string bytes;
  if (!read_page(path, &bytes)) {
    showLine("The message of the day could not be read from " + path + ".");
    return;
  }
  const RichText text = HtmlRichText::convert(bytes);
  if (text.plain().find_first_not_of(" \n") == std::string::npos) {
    showLine("The message of the day is empty.");
    return;
  }
  show(text);
}

void MoTDRichView::showLine(const std::string& text) {
  RichText rt;
  rt.runs.push_back(RichRun{text, 0, 0, {}});
  show(rt);
}

void MoTDRichView::show(const RichText& text) {
  if (!hwnd_) return;
  links_.clear();
  SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  SetWindowTextW(hwnd_, L"");
  for (const RichRun& run : text.runs) append(run);
  SendMessageW(hwnd_, EM_SETSEL, 0, 0);
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void MoTDRichView::append(const RichRun& run) {
  CHARRANGE end{-1, -1};
  SendMessageW(hwnd_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
  CHARRANGE from{};
  SendMessageW(hwnd_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&from));

  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_LINK | CFM_COLOR;
  const bool link = !run.link.empty();
  cf.dwEffects = ((run.style & RichRun::kBold) || run.heading ? CFE_BOLD : 0) |
                 ((run.style & RichRun::kItalic) ? CFE_ITALIC : 0) |
                 ((run.style & RichRun::kUnderline) || link ? CFE_UNDERLINE : 0) | (link ? CFE_LINK : 0);
  cf.crTextColor = link ? RGB(0, 0, 192) : GetSysColor(COLOR_WINDOWTEXT);
  cf.yHeight = kHeadingPoints[run.heading <= 6 ? run.heading : 0] * 20;
  SendMessageW(hwnd_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));

  const std::wstring text = wide(run.text);
  SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  if (link) {
    CHARRANGE to{};
    SendMessageW(hwnd_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&to));
    links_.push_back({from.cpMin, to.cpMax, run.link});
  }
}

bool MoTDRichView::notify(const NMHDR* header) {
  if (!hwnd_ || header->hwndFrom != hwnd_ || header->code != EN_LINK) return false;
  const auto* link = reinterpret_cast<const ENLINK*>(header);
  if (link->msg != WM_LBUTTONUP) return true;
  for (const LinkSpan& span : links_) {
    if (link->chrg.cpMin < span.to && link->chrg.cpMax > span.from) {
      // Checked once more where it is acted on: only web addresses are opened.
      if (HtmlRichText::safeLink(span.address) && openLink) openLink(span.address);
      break;
    }
  }
  return true;
}
