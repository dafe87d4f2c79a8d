// Time of a full 532-point sweep (the run's preparation included) on one thread and on every
// core: the default record, and the longest hyperbolic-exponential horn a 16-bit sub-segment
// count allows, with plane and with isophase areas. Also reported per sub-segment transform.

#include <benchmark/benchmark.h>

#include "model/calculation.h"
#include "model/fieldtext.h"
#include "model/workerpool.h"
#include "records/record.h"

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

// 268.37 m at 34400 cm/s: Int(42000 L / c) + 1 = 32767 sub-segments, the most a run can have.
// Arguments: plane (1) or isophase (0), threads (1, or 0 for every core).
void BM_SweepLongestHyperbolic(benchmark::State &bench)
{
    FieldSet fields = DefaultRecordFields();
    fields.SetCaption(field::L12, "HYP:");
    fields.SetCaption(field::L23, "L23:");
    for (const auto &[index, value] : {std::pair{field::S1, 100.0}, {field::S2, 20000.0}, {field::L12, 26837.0},
                                      {field::S2b, 0.0}, {field::S3, 0.0}, {field::L23, 0.0}, {field::FLA, 0.6}}) {
        fields.SetText(index, FormatField(value, Pattern::Fixed2));
    }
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
