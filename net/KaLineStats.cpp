#include "net/KaLineStats.h"

#include <algorithm>

#include "foundation/KaTimer.h"
#include "foundation/Observers.h"
#include "foundation/os/Os.h"

KaLineSeries::KaLineSeries(int capacity)
    : samples_(static_cast<size_t>(capacity > 0 ? capacity : KaLineStats::kDefaultSamples), 0) {}

void KaLineSeries::push(int sample) {
  const int n = std::min(count() + 1, capacity());
  // Newest first: everything moves one place back and the oldest drops off.
  std::move_backward(samples_.begin(), samples_.begin() + n - 1, samples_.begin() + n);
  samples_[0] = sample;
  count_.store(n, std::memory_order_relaxed);
  const auto first = samples_.begin();
  const auto last = samples_.begin() + n;
  // Each set tells its followers [new value, old value] once, and only on a change.
  minimum.set(*std::min_element(first, last));
  maximum.set(*std::max_element(first, last));
  average.set(average_now());
}

int KaLineSeries::average_now() const {
  return KaNumeric<int, FmtLong>::average(samples_.data(), static_cast<size_t>(count()));
}

KaLineStats::KaLineStats(const char* name, KaTimer* timer, int samples)
    : in_series(samples > 0 ? samples : kDefaultSamples),
      out_series(samples > 0 ? samples : kDefaultSamples),
      timer_(timer),
      created_(kaos::time_ms()),
      last_sample_(created_),
      name_(name) {
  if (!timer_) return;
  start();
  timer_->start();
}

KaLineStats::~KaLineStats() { stop(); }

void KaLineStats::start() {
  stop();
  if (!timer_) return;
  auto* cb = new PokeObserver<KaLineStats>(this, &KaLineStats::sample);
  event_id_ = timer_->add(kSamplePeriodMs, cb, false);
  if (event_id_ == -1) delete cb;
}

void KaLineStats::stop() {
  if (!timer_ || event_id_ == -1) return;
  timer_->cancel(event_id_);
  // Also waits for a sample that is running right now.
  timer_->cancel_target(this);
  event_id_ = -1;
}

double KaLineStats::rate(uint32_t now, uint32_t before, uint32_t dt) {
  return static_cast<double>(now - before) * 1000.0 / static_cast<double>(dt);
}

void KaLineStats::sample() {
  const uint32_t now = kaos::time_ms();
  elapsed = static_cast<int>(now - created_);
  const uint32_t dt = now - last_sample_;
  if (dt == 0) return;
  const uint32_t in = bytes_in.raw(), out = bytes_out.raw(), pin = packets_in.raw(), pout = packets_out.raw();
  bytes_in_rate = rate(in, last_bytes_in_, dt);
  bytes_out_rate = rate(out, last_bytes_out_, dt);
  packets_in_rate = rate(pin, last_packets_in_, dt);
  packets_out_rate = rate(pout, last_packets_out_, dt);
  in_series.push(static_cast<int>(bytes_in_rate.value()));
  out_series.push(static_cast<int>(bytes_out_rate.value()));
  last_bytes_in_ = in;
  last_bytes_out_ = out;
  last_packets_in_ = pin;
  last_packets_out_ = pout;
  last_sample_ = now;
}
