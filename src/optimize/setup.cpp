#include "optimize/setup.h"

#include <cctype>

#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/parameterset.h"
#include "results/curvefile.h"

namespace flarecal {
namespace {

// Thrown with the sentence ReadSearchSetup returns.
struct SetupFault {
    std::string message;
};

double Number(const std::string &text, const std::string &what)
{
    const auto value = ParseNumber(text);
    if (!value) {
        const std::string_view shown = Trim(text);
        throw SetupFault{what + " must be a number" + (shown.empty() ? "" : ", not '" + std::string(shown) + "'")};
    }
    return *value;
}

double NumberOr(const std::string &text, const std::string &what, double empty)
{
    return Trim(text).empty() ? empty : Number(text, what);
}

std::optional<double> Limit(const std::optional<std::string> &text, const std::string &what)
{
    return text ? std::optional<double>(Number(*text, what)) : std::nullopt;
}

std::string Lower(std::string_view text)
{
    std::string lower(Trim(text));
    for (char &c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

std::vector<FreeField> ReadFree(const std::vector<FreeFieldEntry> &entries, const FieldSet &fields)
{
    std::vector<FreeField> free;
    for (const FreeFieldEntry &entry : entries) {
        const auto index = FindField(fields, Trim(entry.name));
        if (!index) {
            // A sentence of its own, which may tell the name to use for a flare label.
            std::string text = UnknownFieldText(fields, Trim(entry.name));
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
            throw SetupFault{text};
        }
        const std::string name = FieldName(fields, *index);
        if (const auto reason = NotFreeReason(fields, *index)) {
            throw SetupFault{*reason};
        }
        if (Trim(entry.lowest).empty() && Trim(entry.highest).empty()) {
            const auto defaults = DefaultBounds(fields, *index);
            if (!defaults) {
                throw SetupFault{name + " shows 0.00 in the start design, so it has no default bounds: give its lowest "
                                        "and highest values"};
            }
            free.push_back(*defaults);
            continue;
        }
        free.push_back({*index, Number(entry.lowest, "The lowest value of " + name),
                        Number(entry.highest, "The highest value of " + name)});
    }
    return free;
}

Objective ReadObjective(const SearchSetup &setup)
{
    Objective objective;
    objective.kind = setup.objective;
    objective.band = {Number(setup.bandLow, "The band's start"), Number(setup.bandHigh, "The band's end")};
    switch (setup.objective) {
    case ObjectiveKind::Level:
        objective.level = Number(setup.level, "The level");
        objective.slope = NumberOr(setup.slope, "The level's slope", 0);
        break;
    case ObjectiveKind::Flattest:
        objective.slope = NumberOr(setup.slope, "The slope", 0);
        break;
    case ObjectiveKind::MostSpl:
        objective.ripple = Number(setup.ripple, "The ripple");
        break;
    case ObjectiveKind::Curve: {
        const std::string_view file = Trim(setup.targetFile);
        if (file.empty()) {
            throw SetupFault{"Choose the target file"};
        }
        std::string error;
        const auto curve = ReadCurveFile(std::string(file), error);
        if (!curve) {
            if (!error.empty() && error.back() == '.') {
                error.pop_back();
            }
            throw SetupFault{error};
        }
        objective.curve = {curve->f, curve->magnitude};
        break;
    }
    }
    return objective;
}

RunOptions ReadRunOptions(const SearchSetup &setup, const FieldSet &fields)
{
    RunOptions options;
    options.masking = setup.masking;
    if (!WavefrontChoice(fields)) {
        return options;
    }
    const std::string wavefront = Lower(setup.wavefront);
    if (wavefront == "plane") {
        options.wavefront = "Plane";
    } else if (wavefront == "isophase") {
        options.wavefront = "Isophase";
    } else if (wavefront.empty()) {
        throw SetupFault{"A finite hyperbolic-exponential horn needs a wavefront: plane or isophase"};
    } else {
        throw SetupFault{"The wavefront is plane or isophase, not '" + std::string(Trim(setup.wavefront)) + "'"};
    }
    return options;
}

}  // namespace

bool WavefrontChoice(const FieldSet &fields)
{
    if (fields.Caption(field::L12) != "HYP:") {
        return false;
    }
    try {
        return !InfiniteCase(fields);
    } catch (const CalculationError &) {
        return true;
    }
}

std::string ReadSearchSetup(const SearchSetup &setup, const FieldSet &start, const FrequencyGrid &grid,
                            OptimizeProblem &problem, SearchSettings &settings, bool check)
{
    try {
        OptimizeProblem read;
        read.start = start;
        read.grid = grid;
        read.run = ReadRunOptions(setup, start);
        read.free = ReadFree(setup.free, start);
        read.objective = ReadObjective(setup);
        read.constraints.maxLength = Limit(setup.maxLength, "The longest horn");
        read.constraints.maxMouth = Limit(setup.maxMouth, "The largest mouth");
        read.constraints.minThroat = Limit(setup.minThroat, "The smallest throat");
        read.constraints.xmax = Limit(setup.xmax, "Xmax");
        if (check) {
            if (std::string error = CheckProblem(read, setup.settings); !error.empty()) {
                return error;
            }
        }
        problem = std::move(read);
        settings = setup.settings;
        return {};
    } catch (const SetupFault &fault) {
        return fault.message;
    }
}

}  // namespace flarecal
