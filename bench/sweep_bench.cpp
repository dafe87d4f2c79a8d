// Time of a full 532-point sweep (the run's preparation included) on one thread and on every
// core: the default record, and the longest hyperbolic-exponential horn a 16-bit sub-segment
// count allows, with plane and with isophase areas. Also reported per sub-segment transform.

#include <benchmark/benchmark.h>

#include "model/calculation.h"
#include "model/fieldtext.h"
#include "model/workerpool.h"
#include "records/record.h"
#include "../tests/support/longesthorn.h"

namespace flarecal {
namespace {

void SweepOnce(benchmark::State &bench, const FieldSet &fields, const RunOptions &options, int threads,
               double transformsPerPoint)
{
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    for (auto _ : bench) {
        CalculationState state = PrepareRun(fields, options, 0);
        Sweep(state, fields, grid, tables, extremes, {}, threads);
        benchmark::DoNotOptimize(tables);
    }
    bench.counters["threads"] = SweepThreads(threads);
    if (transformsPerPoint > 0) {
        // Reported as the time of one transform (the preparation of the table is included).
        bench.counters["per_transform"] = benchmark::Counter(transformsPerPoint * grid.count,
                                                             benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
    }
}

// Argument: threads (1, or 0 for every core).
void BM_SweepDefaultRecord(benchmark::State &bench)
{
    SweepOnce(bench, DefaultRecordFields(), {}, static_cast<int>(bench.range(0)), 0);
}
BENCHMARK(BM_SweepDefaultRecord)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest hyperbolic-exponential horn: 32767 sub-segments, the most a run can have.
// Arguments: plane (1) or isophase (0), threads (1, or 0 for every core).
void BM_SweepLongestHyperbolic(benchmark::State &bench)
{
    const FieldSet fields = testsupport::LongestHyperbolic();
    RunOptions options;
    options.wavefront = bench.range(0) != 0 ? "Plane" : "Isophase";
    SweepOnce(bench, fields, options, static_cast<int>(bench.range(1)), kMaxSubSegments);
}
BENCHMARK(BM_SweepLongestHyperbolic)
    ->ArgNames({"plane", "threads"})
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace flarecal
