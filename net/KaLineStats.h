#pragma once
// Traffic statistics of a line (the router's byte and datagram counters, and one per
// peer link): counters in and out, rates per second sampled once a second on a
// KaTimer, and a short history of the byte rates with minimum, maximum and average.

#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/KaNumeric.h"
#include "foundation/KaString.h"

class KaTimer;

// The last N samples, newest first, with their minimum, maximum and integer average.
class KaLineSeries {
 public:
  explicit KaLineSeries(int capacity);
  void push(int sample);
  // Any thread may ask how many samples there are; the rest belongs to the thread
  // that samples.
  int count() const { return count_.load(std::memory_order_relaxed); }
  int capacity() const { return static_cast<int>(samples_.size()); }
  int at(int i) const { return samples_[static_cast<size_t>(i)]; }
  // Throws KaNumeric<int, FmtLong>::DivByZero while empty.
  int average_now() const;

  KaNumeric<int, FmtLong> minimum;
  KaNumeric<int, FmtLong> maximum;
  KaNumeric<int, FmtLong> average;

 private:
  std::vector<int> samples_;
  std::atomic<int> count_{0};
};

// A traffic counter that several threads add to at once (the worker receiving, any
// thread sending). It wraps round past 2^32 like the system's own counters; rates
// take differences, which stay right across the wrap.
class KaLineCounter {
 public:
  void add(int n) { count_.fetch_add(static_cast<uint32_t>(n), std::memory_order_relaxed); }
  uint32_t raw() const { return count_.load(std::memory_order_relaxed); }
  int value() const { return static_cast<int>(raw()); }
  operator int() const { return value(); }

 private:
  std::atomic<uint32_t> count_{0};
};

class KaLineStats {
 public:
  static constexpr int kDefaultSamples = 10;
  static constexpr int32_t kSamplePeriodMs = 1000;

  // samples 0 gives 10. With a timer, sampling starts at once (and the timer too).
  KaLineStats(const char* name, KaTimer* timer, int samples);
  virtual void sample();
  virtual ~KaLineStats();
  virtual void start();
  virtual void stop();

  // Counting, from any thread.
  void count_in(int bytes) { bytes_in.add(bytes); }
  void count_out(int bytes) { bytes_out.add(bytes); }
  void count_packet_in() { packets_in.add(1); }
  void count_packet_out() { packets_out.add(1); }

  const KaString& name() const { return name_; }

  KaNumeric<int, FmtLong> elapsed;  // ms since creation
  KaLineCounter bytes_in, bytes_out, packets_in, packets_out;
  KaNumeric<double, FmtDouble> bytes_in_rate, bytes_out_rate, packets_in_rate, packets_out_rate;
  KaLineSeries in_series;
  KaLineSeries out_series;

 private:
  static double rate(uint32_t now, uint32_t before, uint32_t dt);

  KaTimer* timer_;
  int32_t event_id_ = -1;
  uint32_t created_;
  uint32_t last_sample_;
  uint32_t last_bytes_in_ = 0, last_bytes_out_ = 0, last_packets_in_ = 0, last_packets_out_ = 0;
  KaString name_;
};
