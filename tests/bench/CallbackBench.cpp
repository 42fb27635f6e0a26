// Cost of notifying a callback list: fire with a three-element argument list to
// 1, 4 and 16 observers, and poke.

#include <benchmark/benchmark.h>

#include "foundation/MsgArgs.h"
#include "foundation/MsgCB.h"
#include "foundation/Observers.h"

namespace {

struct Sink {
  int64_t total = 0;
  int on_msg(MsgArgs* args) {
    if (args) total += args->at(0)->as_int() + args->at(2)->as_int();
    return 0;
  }
  void on_poke() { ++total; }
};

void BM_FireObservers(benchmark::State& state) {
  Sink sink;
  MsgCB list;
  for (int64_t i = 0; i < state.range(0); ++i) list.add(new Observer<Sink>(&sink, &Sink::on_msg));
  for (auto _ : state) {
    MsgArgs args;
    args.add_int(1).add_pointer(&sink).add_int(3);
    benchmark::DoNotOptimize(list.fire(&args));
  }
  benchmark::DoNotOptimize(sink.total);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FireObservers)->Arg(1)->Arg(4)->Arg(16);

void BM_PokeObservers(benchmark::State& state) {
  Sink sink;
  MsgCB list;
  for (int64_t i = 0; i < state.range(0); ++i) list.add(new PokeObserver<Sink>(&sink, &Sink::on_poke));
  for (auto _ : state) benchmark::DoNotOptimize(list.poke());
  benchmark::DoNotOptimize(sink.total);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PokeObservers)->Arg(1)->Arg(4)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
