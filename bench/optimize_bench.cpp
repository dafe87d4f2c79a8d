// Evaluations per second of the design search on the default two-segment horn (a conical and
// an exponential segment, four fields free, the flattest response from 100 Hz to 1 kHz): one
// candidate at a time, and whole searches on one thread and on every core. The searches have
// one start per core in both cases, so the two runs do the same work.

#include <benchmark/benchmark.h>

#include <thread>

#include "optimize/search.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

OptimizeProblem TwoSegmentHorn()
{
    OptimizeProblem problem;
    problem.start = DefaultRecord();
    problem.objective.kind = ObjectiveKind::Flattest;
    problem.objective.band = {100, 1000};
    for (const int index : {field::S2, field::S3, field::L12, field::L23}) {
        problem.free.push_back(*DefaultBounds(problem.start, index));
    }
    return problem;
}

int Cores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

void BM_EvaluateCandidate(benchmark::State &bench)
{
    const PreparedProblem problem(TwoSegmentHorn());
    Evaluator evaluator(problem);
    const std::vector<double> values = {350, 4000, 22, 140};
    for (auto _ : bench) {
        benchmark::DoNotOptimize(evaluator.Evaluate(values));
    }
    bench.counters["evaluations_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EvaluateCandidate)->Unit(benchmark::kMicrosecond);

// range(0): threads, 0 for every core.
void BM_Search(benchmark::State &bench)
{
    SearchSettings settings;
    settings.starts = Cores();
    settings.evaluations = 150 * settings.starts;
    settings.threads = static_cast<int>(bench.range(0));
    const OptimizeProblem problem = TwoSegmentHorn();
    double evaluations = 0;
    for (auto _ : bench) {
        Search search(problem, settings);
        evaluations += search.Run().counts.evaluations;
    }
    bench.counters["threads"] = SearchThreads(settings);
    bench.counters["evaluations_per_s"] = benchmark::Counter(evaluations, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Search)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace flarecal
