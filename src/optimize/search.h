#pragma once
// The design search: several starts, each a global derivative-free search (ISRES) followed by a
// local one that keeps the limits (COBYLA, or BOBYQA when there are none), run in parallel on
// threads of its own with NLopt. The first start goes straight to the local search from the start
// design. Each start has a seed and a share of the evaluations of its own, so the result depends
// on the inputs and the seed and never on the number of threads or their timing.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "optimize/evaluation.h"
#include "optimize/problem.h"

namespace flarecal {

/// Candidates evaluated so far, by verdict.
struct SearchCounts {
    int evaluations = 0;
    int feasible = 0;
    int violates = 0;
    int rejected = 0;
    int blocked = 0;
    int failed = 0;

    /// Candidates that are not designs within the limits: refused, blocked, failed or beyond a limit.
    int Infeasible() const { return violates + rejected + blocked + failed; }
    void Add(Verdict verdict);
};

/// A design the search found within every limit.
struct FoundDesign {
    FieldSet fields;             ///< as the input window would show it, derived fields and captions included
    std::vector<double> values;  ///< the free fields' values, as shown
    Measures measures;
    std::vector<double> spl;     ///< at the band points
    int start = 0;               ///< the start that found it
    int evaluation = 0;          ///< its number among that start's evaluations
};

/// What a running search has done; any thread may ask at any time.
struct SearchStatus {
    SearchCounts counts;
    double seconds = 0;
    std::optional<FoundDesign> best;  ///< the best design so far, from whichever start
    bool finished = false;
};

struct SearchResult {
    SearchCounts counts;
    double seconds = 0;
    bool cancelled = false;
    Evaluation start;                  ///< the start design as it is
    std::optional<FoundDesign> best;   ///< nothing when no candidate kept every limit
    std::vector<FoundDesign> designs;  ///< the best few distinct designs, best first (best is the first)
};

/// How many distinct designs a result lists.
inline constexpr std::size_t kListedDesigns = 5;

class Search {
public:
    /// CheckProblem(problem, settings) must have passed.
    Search(OptimizeProblem problem, SearchSettings settings);

    const PreparedProblem &Prepared() const { return m_prepared; }
    const SearchSettings &Settings() const { return m_settings; }

    /// Called with every design better than all before it, from the thread that found it, one
    /// call at a time; the counts are those at that moment.
    using Improvement = std::function<void(const FoundDesign &design, const SearchCounts &counts, double seconds)>;

    /// Runs the search to its end, or until Cancel, on `Settings().threads` threads. Call once.
    SearchResult Run(const Improvement &improvement = {});

    /// Asks the starts to stop after the candidate each is evaluating; Run then returns the best
    /// found so far. Safe from any thread.
    void Cancel() { m_cancel = true; }
    bool Cancelled() const { return m_cancel; }

    SearchStatus Status() const;

private:
    class Start;
    friend class Start;

    /// Counts a verdict and offers a design as the best so far.
    void Report(Verdict verdict, const FoundDesign *design);

    PreparedProblem m_prepared;
    SearchSettings m_settings;
    std::atomic<bool> m_cancel{false};
    std::chrono::steady_clock::time_point m_began;

    mutable std::mutex m_mutex;  // guards what follows
    SearchStatus m_status;
    Improvement m_improvement;
};

/// The number of threads a search uses for `settings`: every core for 0, never more than starts.
int SearchThreads(const SearchSettings &settings);

}  // namespace flarecal
