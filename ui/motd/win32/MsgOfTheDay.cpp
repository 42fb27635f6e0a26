#include "ui/motd/win32/MsgOfTheDay.h"

#include <functional>

#include "foundation/Thread.h"
#include "resources/motd.h"
#include "ui/motd/CurlTransfer.h"

namespace {

// The fetch runs as the worker's body.
class FetchThread : public Thread {
 public:
  explicit FetchThread(std::function<void()> body) : body_(std::move(body)) {}
  ~FetchThread() override { stop(); }
  void run() override { body_(); }

 private:
  std::function<void()> body_;
};

constexpr int kMargin = 4;

}  // namespace

MsgOfTheDay::MsgOfTheDay(bool automatic, MotdSource source, uint32_t countdownMs)
    : KaDialogPanel(IDD_MOTD), automatic_(automatic), countdownMs_(countdownMs), source_(std::move(source)) {}

MsgOfTheDay::~MsgOfTheDay() { stopWorker(); }

void MsgOfTheDay::build() {
  HWND foreground = GetForegroundWindow();
  DWORD process = 0;
  GetWindowThreadProcessId(foreground, &process);
  focus_ = MotdFocus(automatic_, reinterpret_cast<WindowHandle>(foreground),
                     foreground && process == GetCurrentProcessId());
  if (!focus_.activate()) {
    // Shown now, so that the dialog's loop does not show it activated.
    leaveFocusAlone();
    ShowWindow(KaDialogPanel::handle(), SW_SHOWNOACTIVATE);
  }
  onCommand(IDC_MOTD_CLOSE, [this] { close(); });
  onCommand(IDCANCEL, [this] { close(); });  // Escape and the close box
  onCommand(IDC_MOTD_END, [this] {
    if (IsWindow(KaDialogPanel::handle())) closeByItself();
  });
  RECT place{0, 0, 300, 500};
  view_.create(KaDialogPanel::handle(), IDC_MOTD_VIEW, place);
  layout();

  worker_ = std::make_unique<FetchThread>([this] {
    MotdOutcome outcome = MotdFetch(source_, cancel_).run();
    // The page is read and converted here: the dialog's thread only shows it.
    MotdPage page;
    if (outcome.ok && !cancel_.cancelled()) page = MotdPage::load(outcome.pagePath, CurlTransfer::kPageLimits.maxBytes);
    {
      GateLock lock(gate_);
      fetched_ = std::move(outcome);
      fetchedPage_ = std::move(page);
    }
    PostMessageA(KaDialogPanel::handle(), kPageReady, 0, 0);
  });
  worker_->start();

  if (automatic_) {
    countdown_ = std::make_unique<MotdCountdown>(GetTickCount(), countdownMs_);
    SetTimer(KaDialogPanel::handle(), kCountdownTimer, MotdCountdown::kTickMs, nullptr);
  }
}

void MsgOfTheDay::teardown() {
  KillTimer(KaDialogPanel::handle(), kCountdownTimer);
  stopWorker();
}

void MsgOfTheDay::close() {
  stopWorker();
  end(0);
}

void MsgOfTheDay::closeByItself() {
  HWND hwnd = KaDialogPanel::handle();
  const HWND opener = reinterpret_cast<HWND>(focus_.opener());
  // Given away first: a dialog still active as it ends hands the foreground to its owner.
  if (const WindowHandle to = focus_.onOwnClose(GetForegroundWindow() == hwnd, opener && IsWindow(opener))) {
    SetForegroundWindow(reinterpret_cast<HWND>(to));
  }
  close();
}

void MsgOfTheDay::stopWorker() {
  cancel_.cancel();
  if (worker_) worker_->join();
}

INT_PTR MsgOfTheDay::handle(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  switch (message) {
    case WM_SIZE:
      layout();
      break;
    case WM_TIMER:
      if (wparam != kCountdownTimer) return 0;
      countdownTick();
      handled = true;
      return TRUE;
    case WM_NOTIFY:
      if (!view_.notify(reinterpret_cast<const NMHDR*>(lparam))) return 0;
      handled = true;
      return TRUE;
    case kPageReady:
      pageReady();
      handled = true;
      return TRUE;
  }
  return 0;
}

void MsgOfTheDay::layout() {
  HWND hwnd = KaDialogPanel::handle();
  HWND button = GetDlgItem(hwnd, IDC_MOTD_CLOSE);
  RECT client, b;
  GetClientRect(hwnd, &client);
  GetWindowRect(button, &b);
  const int bw = b.right - b.left, bh = b.bottom - b.top;
  const int bx = client.right - kMargin - bw, by = client.bottom - kMargin - bh;
  MoveWindow(button, bx, by, bw, bh, TRUE);
  view_.move(kMargin, kMargin, client.right - 2 * kMargin, by - 2 * kMargin);
}

void MsgOfTheDay::countdownTick() {
  if (!countdown_) return;
  std::string label;
  switch (countdown_->tick(GetTickCount(), &label)) {
    case MotdCountdown::Step::kLabel:
      SetDlgItemTextA(KaDialogPanel::handle(), IDC_MOTD_CLOSE, label.c_str());
      break;
    case MotdCountdown::Step::kClose:
      KillTimer(KaDialogPanel::handle(), kCountdownTimer);
      PostMessageA(KaDialogPanel::handle(), WM_COMMAND, IDC_MOTD_END, 0);
      break;
    case MotdCountdown::Step::kNothing:
      break;
  }
}

void MsgOfTheDay::pageReady() {
  MotdPage page;
  {
    GateLock lock(gate_);
    outcome_ = fetched_;
    page = std::move(fetchedPage_);
  }
  if (outcome_.ok) view_.showPage(page);
  else view_.showLine("The message of the day is not available (" + outcome_.problem + ").");
  shown_ = true;
}
