#pragma once
// The message of the day (dialog 140): the service's news page, fetched on a worker
// thread (or taken from the cache), read and converted there, and shown in the page
// view. Opened at start it
// closes itself after ten seconds, counting down on its close button; opened from
// the tray it stays until the user closes it. Opened at start over a game (or any
// window not ours) it is shown without taking the keyboard, and closing by itself it
// hands the foreground back to that window (MotdFocus). Closing is prompt in every
// state: a running transfer is cancelled and the worker joined before the dialog ends.

#include <windows.h>

#include <memory>
#include <string>

#include "foundation/MutexGate.h"
#include "ui/motd/MotdCountdown.h"
#include "ui/motd/MotdFetch.h"
#include "ui/motd/MotdFocus.h"
#include "ui/motd/MotdPage.h"
#include "ui/motd/TransferCancel.h"
#include "ui/motd/win32/MoTDRichView.h"
#include "widgets/win32/KaDialogPanel.h"

class Thread;

class MsgOfTheDay : public KaDialogPanel {
 public:
  static constexpr UINT kPageReady = WM_APP + 20;
  static constexpr UINT_PTR kCountdownTimer = 1;

  // automatic: the start-up opening (counts down and closes itself, after
  // countdownMs: ten seconds unless a test says otherwise).
  MsgOfTheDay(bool automatic, MotdSource source, uint32_t countdownMs = MotdCountdown::kSpanMs);
  ~MsgOfTheDay() override;

  MoTDRichView& view() { return view_; }
  // The fetch's outcome once the page is shown (dialog's thread).
  const MotdOutcome& outcome() const { return outcome_; }
  bool pageShown() const { return shown_; }

 protected:
  void build() override;
  void teardown() override;
  INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  void close();
  void closeByItself();
  void stopWorker();
  void layout();
  void countdownTick();
  void pageReady();

  const bool automatic_;
  const uint32_t countdownMs_;
  MotdFocus focus_{false, 0, false};
  MotdSource source_;
  MoTDRichView view_;
  TransferCancel cancel_;
  std::unique_ptr<Thread> worker_;
  std::unique_ptr<MotdCountdown> countdown_;
  MutexGate gate_;
  MotdOutcome fetched_;  // written by the worker under gate_
  MotdPage fetchedPage_;  // likewise
  MotdOutcome outcome_;
  bool shown_ = false;
};
