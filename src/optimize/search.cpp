#include "optimize/search.h"

#include <nlopt.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <thread>

#include "model/fieldtext.h"
#include "model/workerpool.h"

namespace flarecal {
namespace {

// A candidate that is no design (refused, blocked, failed) scores this far above the start, so
// that the searches turn away from it without losing the scale of the real objective.
constexpr double kPenalty = 1000;
// Share of a start's evaluations that its global search spends before the local one.
constexpr double kGlobalShare = 0.4;
// Steps and tolerance on the unit cube the searches work in.
constexpr double kStartStep = 0.1;
constexpr double kLocalStep = 0.05;
constexpr double kUnitTolerance = 1e-5;
constexpr double kConstraintTolerance = 1e-6;
// Two designs whose free values all lie within this share of each other are one design: the
// list of best designs shows alternatives, not the last steps of one local search.
constexpr double kSameDesign = 0.05;

std::uint64_t SplitMix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

double Unit01(std::uint64_t &state)
{
    state = SplitMix(state);
    return static_cast<double>(state >> 11) * 0x1.0p-53;
}

// The searches see each free field on [0, 1]: logarithmically between bounds above zero, so a
// step is the same ratio for a small throat as for a large mouth.
struct Scale {
    double lowest = 0;
    double highest = 1;

    bool Logarithmic() const { return lowest > 0; }
    double Value(double u) const
    {
        u = std::clamp(u, 0.0, 1.0);
        return Logarithmic() ? lowest * std::pow(highest / lowest, u) : lowest + u * (highest - lowest);
    }
    double Unit(double value) const
    {
        value = std::clamp(value, lowest, highest);
        return Logarithmic() ? std::log(value / lowest) / std::log(highest / lowest)
                             : (value - lowest) / (highest - lowest);
    }
};

bool SameDesign(const std::vector<double> &a, const std::vector<double> &b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > kSameDesign * std::max(std::abs(a[i]), std::abs(b[i]))) {
            return false;
        }
    }
    return true;
}

bool Better(const FoundDesign &a, const FoundDesign &b)
{
    if (a.measures.objective != b.measures.objective) {
        return a.measures.objective < b.measures.objective;
    }
    return a.start != b.start ? a.start < b.start : a.evaluation < b.evaluation;
}

// Adds `design` to `kept` (best first, at most kListedDesigns, no two the same design).
void Keep(std::vector<FoundDesign> &kept, const FoundDesign &design)
{
    const auto same = [&](const FoundDesign &k) { return SameDesign(k.values, design.values); };
    if (std::any_of(kept.begin(), kept.end(), [&](const FoundDesign &k) { return same(k) && !Better(design, k); })) {
        return;
    }
    kept.erase(std::remove_if(kept.begin(), kept.end(), same), kept.end());
    const auto at = std::find_if(kept.begin(), kept.end(), [&](const FoundDesign &k) { return Better(design, k); });
    kept.insert(at, design);
    if (kept.size() > kListedDesigns) {
        kept.pop_back();
    }
}

std::vector<double> ShownValues(const FieldSet &fields, const std::vector<FreeField> &free)
{
    std::vector<double> values;
    for (const FreeField &f : free) {
        values.push_back(ValueOr(fields.Text(f.index), 0));
    }
    return values;
}

}  // namespace

void SearchCounts::Add(Verdict verdict)
{
    ++evaluations;
    switch (verdict) {
    case Verdict::Feasible:
        ++feasible;
        break;
    case Verdict::Violates:
        ++violates;
        break;
    case Verdict::Rejected:
        ++rejected;
        break;
    case Verdict::Blocked:
        ++blocked;
        break;
    case Verdict::Failed:
        ++failed;
        break;
    }
}

int SearchThreads(const SearchSettings &settings)
{
    const int cores = AvailableCores();
    return std::clamp(settings.threads == 0 ? cores : settings.threads, 1, std::max(1, settings.starts));
}

// One start: its own evaluator, seed, share of the evaluations and NLopt runs, on one thread.
class Search::Start {
public:
    Start(Search &search, int index, int budget, double penalty)
        : m_search(search), m_evaluator(search.m_prepared), m_index(index), m_budget(budget), m_penalty(penalty)
    {
        for (const FreeField &f : search.m_prepared.Problem().free) {
            m_scales.push_back({f.lowest, f.highest});
        }
    }

    const std::vector<FoundDesign> &Kept() const { return m_kept; }

    // Rounds until the start's evaluations are spent: the first start begins with a local
    // search from the start design, every other round with a global search from a point of
    // its own; each round ends with the local search and the polish of its best design.
    void Run()
    {
        const OptimizeProblem &problem = m_search.m_prepared.Problem();
        const std::size_t n = m_scales.size();
        std::uint64_t state = SplitMix(m_search.m_settings.seed) ^ SplitMix(static_cast<std::uint64_t>(m_index));
        for (int round = 0; m_used < m_budget && !m_search.m_cancel; ++round) {
            const int before = m_used;
            m_bestU.clear();
            m_bestRank = 2;
            m_roundBest.reset();
            std::vector<double> u(n);
            if (m_index == 0 && round == 0) {
                const std::vector<double> start = ShownValues(problem.start, problem.free);
                for (std::size_t i = 0; i < n; ++i) {
                    u[i] = m_scales[i].Unit(start[i]);
                }
                Optimize(LocalAlgorithm(), u, m_budget - m_used, kStartStep);
            } else {
                for (double &x : u) {
                    x = Unit01(state);
                }
                // NLopt's generator is one per thread: seeded here, the global search draws only from it.
                nlopt_srand(static_cast<unsigned long>(SplitMix(state)));
                const int global = std::max(1, static_cast<int>(m_budget * kGlobalShare));
                Optimize(NLOPT_GN_ISRES, u, std::min(global, m_budget - m_used), kLocalStep);
                if (!m_bestU.empty()) {
                    u = m_bestU;
                }
                Optimize(LocalAlgorithm(), u, m_budget - m_used, kLocalStep);
            }
            Polish();
            if (m_used == before) {
                break;
            }
        }
    }

    // The fields show two decimals, so the objective is flat between neighbouring texts and a
    // local search may stop one text short of the best. The best design so far is moved one
    // hundredth at a time along each field, with growing steps while that helps.
    void Polish()
    {
        if (!m_roundBest) {
            return;
        }
        std::vector<double> values = m_roundBest->values;
        double best = m_roundBest->objective;
        const std::vector<FreeField> &free = m_search.m_prepared.Problem().free;
        m_phaseEnd = m_budget;
        for (bool moved = true; moved && !Exhausted();) {
            moved = false;
            for (std::size_t i = 0; i < values.size() && !Exhausted(); ++i) {
                for (const double direction : {1.0, -1.0}) {
                    for (double step = 0.01; !Exhausted(); step *= 2) {
                        std::vector<double> next = values;
                        next[i] = RoundHalfAway(std::clamp(values[i] + direction * step, free[i].lowest, free[i].highest), 2);
                        if (next[i] == values[i]) {
                            break;
                        }
                        const Outcome &outcome = EvaluateValues(next);
                        if (!m_lastFeasible || !(outcome.objective < best)) {
                            break;
                        }
                        values = next;
                        best = outcome.objective;
                        moved = true;
                    }
                }
            }
        }
    }

private:
    struct Outcome {
        double objective = 0;
        std::vector<double> constraints;
    };

    nlopt_algorithm LocalAlgorithm() const
    {
        // BOBYQA's quadratic models suit a smooth objective within bounds alone; COBYLA keeps the
        // limits, and serves a single free field, for which BOBYQA has no model.
        return m_search.m_prepared.ConstraintCount() == 0 && m_scales.size() > 1 ? NLOPT_LN_BOBYQA
                                                                                  : NLOPT_LN_COBYLA;
    }

    bool Exhausted() const { return m_used >= std::min(m_budget, m_phaseEnd) || m_search.m_cancel; }

    void Optimize(nlopt_algorithm algorithm, std::vector<double> &u, int evaluations, double step)
    {
        if (evaluations <= 0 || m_search.m_cancel) {
            return;
        }
        const unsigned n = static_cast<unsigned>(u.size());
        nlopt_opt opt = nlopt_create(algorithm, n);
        if (opt == nullptr) {
            return;
        }
        m_opt = opt;
        m_phaseEnd = m_used + evaluations;
        nlopt_set_lower_bounds1(opt, 0);
        nlopt_set_upper_bounds1(opt, 1);
        nlopt_set_min_objective(opt, &Start::ObjectiveThunk, this);
        const std::size_t m = m_search.m_prepared.ConstraintCount();
        if (m > 0) {
            const std::vector<double> tolerance(m, kConstraintTolerance);
            nlopt_add_inequality_mconstraint(opt, static_cast<unsigned>(m), &Start::ConstraintThunk, this,
                                             tolerance.data());
        }
        nlopt_set_xtol_abs1(opt, kUnitTolerance);
        nlopt_set_maxeval(opt, evaluations);
        nlopt_set_initial_step1(opt, step);
        if (algorithm == NLOPT_GN_ISRES) {
            nlopt_set_population(opt, 10 * (n + 1));
        }
        double f = 0;
        nlopt_optimize(opt, u.data(), &f);
        nlopt_destroy(opt);
        m_opt = nullptr;
    }

    static double ObjectiveThunk(unsigned n, const double *u, double *, void *data)
    {
        return static_cast<Start *>(data)->At(n, u).objective;
    }

    static void ConstraintThunk(unsigned m, double *result, unsigned n, const double *u, double *, void *data)
    {
        const Outcome &outcome = static_cast<Start *>(data)->At(n, u);
        std::copy_n(outcome.constraints.begin(), m, result);
    }

    // The outcome at `u`; NLopt asks for the objective and the limits of one point in turn, so
    // the last point is kept and not evaluated twice.
    const Outcome &At(unsigned n, const double *u)
    {
        if (m_lastU.size() == n && std::equal(u, u + n, m_lastU.begin())) {
            return m_last;
        }
        if (Exhausted()) {
            nlopt_force_stop(m_opt);
            if (m_lastU.empty()) {
                m_last = {m_penalty, std::vector<double>(m_search.m_prepared.ConstraintCount(), 1.0)};
            }
            return m_last;
        }
        std::vector<double> values(n);
        for (unsigned i = 0; i < n; ++i) {
            values[i] = m_scales[i].Value(u[i]);
        }
        EvaluateValues(values);
        m_lastU.assign(u, u + n);
        Rank();
        return m_last;
    }

    const Outcome &EvaluateValues(const std::vector<double> &values)
    {
        Evaluation evaluation;
        try {
            evaluation = m_evaluator.Evaluate(values);
        } catch (const std::exception &error) {
            evaluation.verdict = Verdict::Failed;
            evaluation.reason = error.what();
        }
        ++m_used;
        m_lastVerdict = evaluation.verdict;
        m_lastFeasible = evaluation.verdict == Verdict::Feasible;
        if (Calculated(evaluation.verdict)) {
            m_last = {evaluation.measures.objective, evaluation.constraints};
        } else {
            m_last = {m_penalty, std::vector<double>(m_search.m_prepared.ConstraintCount(), 1.0)};
        }
        m_lastU.clear();
        if (m_lastFeasible && (!m_roundBest || evaluation.measures.objective < m_roundBest->objective)) {
            m_roundBest = RoundBest{ShownValues(evaluation.fields, m_search.m_prepared.Problem().free),
                                    evaluation.measures.objective};
        }
        if (m_lastFeasible) {
            FoundDesign design{evaluation.fields,
                               ShownValues(evaluation.fields, m_search.m_prepared.Problem().free),
                               evaluation.measures,
                               std::move(evaluation.spl),
                               m_index,
                               m_used};
            Keep(m_kept, design);
            m_search.Report(evaluation.verdict, &design);
        } else {
            m_search.Report(evaluation.verdict, nullptr);
        }
        return m_last;
    }

    // The point a local search continues from: the best design within the limits, else the
    // calculated candidate nearest to them.
    void Rank()
    {
        const Verdict verdict = m_lastVerdict;
        const double excess = m_last.constraints.empty()
                                  ? 0
                                  : std::max(0.0, *std::max_element(m_last.constraints.begin(), m_last.constraints.end()));
        const int rank = verdict == Verdict::Feasible ? 0 : Calculated(verdict) ? 1 : 2;
        const bool better = m_bestU.empty() || rank < m_bestRank ||
                            (rank == m_bestRank && rank == 0 && m_last.objective < m_bestObjective) ||
                            (rank == m_bestRank && rank == 1 && excess < m_bestExcess);
        if (better && rank < 2) {
            m_bestU = m_lastU;
            m_bestRank = rank;
            m_bestObjective = m_last.objective;
            m_bestExcess = excess;
        }
    }

    Search &m_search;
    Evaluator m_evaluator;
    int m_index;
    int m_budget;
    double m_penalty;
    std::vector<Scale> m_scales;
    int m_used = 0;
    int m_phaseEnd = 0;
    nlopt_opt m_opt = nullptr;
    std::vector<double> m_lastU;
    Outcome m_last;
    Verdict m_lastVerdict = Verdict::Blocked;
    bool m_lastFeasible = false;
    struct RoundBest {
        std::vector<double> values;
        double objective = 0;
    };
    std::optional<RoundBest> m_roundBest;  // the best design within the limits of this round
    std::vector<double> m_bestU;
    int m_bestRank = 2;
    double m_bestObjective = 0;
    double m_bestExcess = 0;
    std::vector<FoundDesign> m_kept;
};

Search::Search(OptimizeProblem problem, SearchSettings settings)
    : m_prepared(std::move(problem)), m_settings(settings)
{
}

SearchStatus Search::Status() const
{
    std::lock_guard lock(m_mutex);
    SearchStatus status = m_status;
    if (!status.finished) {
        status.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_began).count();
    }
    return status;
}

void Search::Report(Verdict verdict, const FoundDesign *design)
{
    std::lock_guard lock(m_mutex);
    m_status.counts.Add(verdict);
    if (design == nullptr || (m_status.best && !Better(*design, *m_status.best))) {
        return;
    }
    m_status.best = *design;
    if (m_improvement) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_began).count();
        m_improvement(*design, m_status.counts, seconds);
    }
}

SearchResult Search::Run(const Improvement &improvement)
{
    {
        std::lock_guard lock(m_mutex);
        m_began = std::chrono::steady_clock::now();
        m_improvement = improvement;
    }
    const OptimizeProblem &problem = m_prepared.Problem();
    SearchResult result;
    {
        Evaluator evaluator(m_prepared);
        result.start = evaluator.EvaluateStart();
    }
    std::optional<FoundDesign> startDesign;
    if (result.start.verdict == Verdict::Feasible) {
        startDesign = FoundDesign{result.start.fields, ShownValues(result.start.fields, problem.free),
                                  result.start.measures, result.start.spl, 0, 0};
    }
    Report(result.start.verdict, startDesign ? &*startDesign : nullptr);
    const double penalty = (Calculated(result.start.verdict) ? result.start.measures.objective : 0) + kPenalty;

    const int count = m_settings.starts;
    const int spread = m_settings.evaluations - 1;
    std::vector<std::unique_ptr<Start>> starts;
    for (int i = 0; i < count; ++i) {
        starts.push_back(std::make_unique<Start>(*this, i, spread / count + (i < spread % count ? 1 : 0), penalty));
    }
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            try {
                starts[static_cast<std::size_t>(i)]->Run();
            } catch (const std::exception &) {
                // A start that cannot go on (out of memory) ends; what it found stays.
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < SearchThreads(m_settings); ++t) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread &thread : threads) {
        thread.join();
    }

    // The same inputs give the same list: each start's designs are its own, merged in one order.
    std::vector<FoundDesign> all;
    if (startDesign) {
        all.push_back(*startDesign);
    }
    for (const auto &start : starts) {
        all.insert(all.end(), start->Kept().begin(), start->Kept().end());
    }
    std::sort(all.begin(), all.end(), Better);
    for (const FoundDesign &design : all) {
        Keep(result.designs, design);
    }
    if (!result.designs.empty()) {
        result.best = result.designs.front();
    }
    result.cancelled = m_cancel;
    std::lock_guard lock(m_mutex);
    m_status.finished = true;
    m_status.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_began).count();
    result.counts = m_status.counts;
    result.seconds = m_status.seconds;
    return result;
}

}  // namespace flarecal
