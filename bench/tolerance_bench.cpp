// The tolerance analysis of the default record with its default spreads, 10,000 samples on every
// core, beside 10,000 plain sweeps of the same design shared out over the same pool: the ratio
// of the two times is the analysis's overhead (typing the samples in, the rules, the bands, the
// sensitivity table) over the sweeps themselves.

#include <benchmark/benchmark.h>

#include <atomic>

#include "model/calculation.h"
#include "model/workerpool.h"
#include "tolerance/tolerance.h"
#include "tools/defaultrecord.h"
#include "tools/hornrules.h"

namespace flarecal {
namespace {

constexpr int kSamples = 10000;

void BM_ToleranceDefaultRecord(benchmark::State &bench)
{
    tolerance::Request request;
    request.design = DefaultRecord();
    request.spreads = tolerance::DefaultSpreads(request.design);
    request.samples = kSamples;
    request.threads = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(tolerance::Analyse(request));
    }
    bench.counters["threads"] = SweepThreads(0);
    bench.counters["samples_per_s"] = benchmark::Counter(kSamples, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ToleranceDefaultRecord)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The same number of sweeps of the design as it is, each prepared and swept on one thread.
void BM_PlainSweepsDefaultRecord(benchmark::State &bench)
{
    FieldSet fields = DefaultRecord();
    RuleState rules;
    RunHornRules(fields, rules);
    const FrequencyGrid grid;
    const int threads = SweepThreads(0);
    for (auto _ : bench) {
        std::atomic<int> next{0};
        auto work = [&] {
            ResultTables tables(grid.count);
            ChartExtremes extremes;
            for (int s = next++; s < kSamples; s = next++) {
                CalculationState state = PrepareRun(fields, {}, rules.hypCutoff);
                Sweep(state, fields, grid, tables, extremes, {}, 1);
                benchmark::DoNotOptimize(tables);
            }
        };
        WorkerPool::Shared().Run(threads - 1, work, work);
    }
    bench.counters["threads"] = threads;
    bench.counters["samples_per_s"] = benchmark::Counter(kSamples, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainSweepsDefaultRecord)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
}  // namespace flarecal
