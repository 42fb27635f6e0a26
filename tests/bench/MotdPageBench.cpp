// The message of the day's page on its worker: converting pages made to make a
// converter search far ahead (ampersands, tiny runs) of 1 and 4 MB, a download's
// most, and making what the view shows of them (cut, as RTF). The figures should
// grow with the page's size, not with its square.

#include <benchmark/benchmark.h>

#include <string>

#include "ui/motd/HtmlRichText.h"
#include "ui/motd/MotdPage.h"

namespace {

std::string page(const std::string& piece, size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += piece;
  return s;
}

void BM_ConvertAmpersands(benchmark::State& state) {
  const std::string html = page("&", static_cast<size_t>(state.range(0)) << 20);
  for (auto _ : state) benchmark::DoNotOptimize(HtmlRichText::convert(html));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_ConvertAmpersands)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_PageOfTinyRuns(benchmark::State& state) {
  const std::string html = page("<b>a</b>&#<i>b</i>&", static_cast<size_t>(state.range(0)) << 20);
  for (auto _ : state) benchmark::DoNotOptimize(MotdPage::fromHtml("p.html", html));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_PageOfTinyRuns)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
