// A balance run: the console's ten-year autoplay with its day lines, as `dvorlavka-sim
// --autoplay 3650` runs it (without the process start).

#include <benchmark/benchmark.h>

#include <sstream>

#include "bench/autoplayed.h"
#include "platform/log.h"
#include "sim/autoplay.h"

namespace dvl {
namespace {

void BM_Autoplay_TenYears(benchmark::State& state) {
    NullLog log;
    for (auto _ : state) {
        std::ostringstream out;
        sim::autoplay(10 * bench::YEAR_DAYS, bench::AUTOPLAY_SEED, sim::AutoplayFormat::JSON, out,
                      log);
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_Autoplay_TenYears)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dvl
