// Time of a full 532-point sweep, and of one sub-segment transform inside the sweep of the
// longest hyperbolic-exponential horn a 16-bit sub-segment count allows.

#include <benchmark/benchmark.h>

#include "model/calculation.h"
#include "model/fieldtext.h"
#include "records/record.h"

namespace flarecal {
namespace {

void SweepOnce(benchmark::State &bench, const FieldSet &fields, const RunOptions &options, double transformsPerPoint)
{
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    for (auto _ : bench) {
        CalculationState state = PrepareRun(fields, options, 0);
        Sweep(state, fields, grid, tables, extremes);
        benchmark::DoNotOptimize(tables);
    }
    if (transformsPerPoint > 0) {
        // Reported as the time of one transform (the preparation of the table is included).
        bench.counters["per_transform"] = benchmark::Counter(transformsPerPoint * grid.count,
                                                             benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
    }
}

void BM_SweepDefaultRecord(benchmark::State &bench) { SweepOnce(bench, DefaultRecordFields(), {}, 0); }
BENCHMARK(BM_SweepDefaultRecord)->Unit(benchmark::kMillisecond);

// 268.37 m at 34400 cm/s: Int(42000 L / c) + 1 = 32767 sub-segments, the most a run can have.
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
    SweepOnce(bench, fields, options, kMaxSubSegments);
}
BENCHMARK(BM_SweepLongestHyperbolic)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace flarecal
