// How close to their due times the timer fires: periodic events of 10, 50 and 100 ms
// and a spread of one-shots, for about three seconds. Each firing is compared with
// the due time the timer itself recorded; the figures are printed, never judged.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/Callback.h"
#include "foundation/KaTimer.h"
#include "foundation/MsgArgs.h"
#include "foundation/Sleep.h"
#include "foundation/os/Os.h"

namespace {

constexpr int kRunMs = 3000;

// Milliseconds each firing of one kind of event came early (due - fired > 0) or late.
struct Figures {
  std::string name;
  std::vector<int32_t> early;
  std::vector<int32_t> late;  // 0 = on time
};

// Records each firing against the event's due time; a periodic event's next due time
// is one period after the moment it was fired (the timer's own "now" argument).
struct Recorder : Callback {
  Recorder(Figures* figures, int32_t delay, bool one_shot) : figures(figures), delay(delay), one_shot(one_shot) {}
  int fire(MsgArgs* args) override {
    const uint32_t fired = kaos::time_ms();
    const int32_t off = static_cast<int32_t>(fired - due);
    if (off < 0)
      figures->early.push_back(-off);
    else
      figures->late.push_back(off);
    if (!one_shot) due = static_cast<uint32_t>(args->at(0)->as_int()) + static_cast<uint32_t>(delay);
    return 0;
  }
  int poke() override { return 0; }

  Figures* figures;
  int32_t delay;
  bool one_shot;
  uint32_t due = 0;
};

void add_event(KaTimer& timer, Figures* figures, int32_t delay, bool one_shot) {
  auto* recorder = new Recorder(figures, delay, one_shot);
  const int32_t id = timer.add(delay, recorder, one_shot);
  for (const auto& e : timer.events())
    if (e.id == id) recorder->due = e.due;
}

int32_t at_rank(const std::vector<int32_t>& sorted, double q) {
  size_t i = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)];
}

void print_row(const char* what, std::vector<int32_t> v, size_t total) {
  if (v.empty()) {
    std::printf("    %-5s %5zu of %5zu\n", what, v.size(), total);
    return;
  }
  std::sort(v.begin(), v.end());
  std::printf("    %-5s %5zu of %5zu  min %4d  median %4d  p99 %4d  max %4d ms\n", what, v.size(), total, v.front(),
              at_rank(v, 0.5), at_rank(v, 0.99), v.back());
}

}  // namespace

int main() {
  std::vector<Figures> figures = {{"periodic 10 ms", {}, {}},
                                  {"periodic 50 ms", {}, {}},
                                  {"periodic 100 ms", {}, {}},
                                  {"one-shots 3..2900 ms", {}, {}}};
  // Scheduled before the thread starts: an event added to an idle timer waits for
  // its next pass (up to 100 ms), which would swamp the figures of the first firings.
  KaTimer timer;
  add_event(timer, &figures[0], 10, false);
  add_event(timer, &figures[1], 50, false);
  add_event(timer, &figures[2], 100, false);
  for (int i = 0; i < 60; ++i) add_event(timer, &figures[3], 3 + (i * 487) % 2900, true);
  timer.start();

  sleep_ms(kRunMs + 100);
  timer.stop();

  std::printf("timer firing offsets over %d ms (early: before the due time, late: at or after it)\n", kRunMs);
  for (const Figures& f : figures) {
    const size_t total = f.early.size() + f.late.size();
    std::printf("  %s\n", f.name.c_str());
    print_row("early", f.early, total);
    print_row("late", f.late, total);
  }
  return 0;
}
