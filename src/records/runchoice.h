#pragma once
// The wavefront and the resonance masking a calculation takes, settled in one place for every
// front end. An option given for the run wins. Otherwise the settings file of the data folder
// decides; where it says to ask, the desktop program asks its question and flarecal-cli takes
// the question's default answer, the one the window would take on Enter. A data folder without
// a settings file asks, as the "000" the program writes at its first start does.

#include <filesystem>
#include <optional>
#include <string>

#include "model/fieldset.h"
#include "model/resulttables.h"
#include "records/settingsfile.h"

namespace flarecal {

/// The default answers of the two questions: option 0 of the wavefront chooser, which is
/// selected when it opens, and the default button of the masking question.
inline constexpr std::string_view kWavefrontDefaultAnswer = "Plane";
inline constexpr bool kMaskingDefaultAnswer = true;
inline constexpr std::string_view kMaskingQuestionTitle = "Air Chamber Resonances";

/// What the run was told beyond the settings file (flarecal-cli's --wavefront and --masking).
struct GivenRunChoices {
    std::optional<std::string> wavefront;  ///< "Plane" or "Isophase"
    std::optional<bool> masking;
};

/// The settings file as a run finds it.
struct RunSettings {
    std::filesystem::path file;        ///< FLARECAL.INI of the data folder; empty when no folder can be named
    std::optional<Settings> settings;  ///< nothing: there is no such file (or it could not be read)
    std::string error;                 ///< why the file could not be read, else empty
};

/// Reads the settings file `file` for a run, without creating it or its folder.
RunSettings ReadRunSettings(const std::filesystem::path &file);

/// Where one choice of a run came from.
enum class ChoiceOrigin {
    Unused,        ///< the design has no use for it: false or empty
    Given,         ///< an option given for the run
    SettingsFile,  ///< the settings file's choice
    Question,      ///< the settings file says to ask: the question's default answer, until asked
    NoSettings,    ///< no settings file: asked as a new one would have it, the default answer until then
};

struct RunChoice {
    std::string wavefront;  ///< "Plane", "Isophase", or empty unless a finite hyperbolic-exponential horn
    bool masking = false;
    int defaultWindow = 2;  ///< of the settings file, 2 when there is none
    ChoiceOrigin wavefrontOrigin = ChoiceOrigin::Unused;
    ChoiceOrigin maskingOrigin = ChoiceOrigin::Unused;
    std::string maskingQuestion;       ///< for a design with a chamber that can resonate
    std::filesystem::path settingsFile;

    /// True when the program asks the question (its answer replaces the default held here).
    bool AsksWavefront() const { return Asked(wavefrontOrigin); }
    bool AsksMasking() const { return Asked(maskingOrigin); }

    RunOptions Options() const { return {wavefront, masking, defaultWindow}; }

    /// True when the settings file (or its absence) settled a choice the design uses, rather
    /// than an option given for the run.
    bool FromSettings() const { return Settled(wavefrontOrigin) || Settled(maskingOrigin); }

    /// Which choice was taken and why, as one sentence, for example "Resonances masked (the
    /// default answer of the question that the settings file '/home/a/FLARECAL.INI' says to ask)."
    std::string Sentence() const;

private:
    static bool Asked(ChoiceOrigin origin) { return origin == ChoiceOrigin::Question || origin == ChoiceOrigin::NoSettings; }
    static bool Settled(ChoiceOrigin origin) { return Asked(origin) || origin == ChoiceOrigin::SettingsFile; }
};

/// Whether a run of `fields` takes a wavefront: a hyperbolic-exponential horn that is not the
/// infinite one. Throws CalculationError when ANG, which tells the two apart, is no number.
bool TakesWavefront(const FieldSet &fields);

/// The choices of a run of `fields` (the design as the input window shows it). Throws FileError
/// with the settings file's error when a choice needs the file and it could not be read, and
/// CalculationError when the fields that decide (ANG, VRC, LRC, VTC, ATC) are no numbers.
RunChoice SettleRunChoice(const FieldSet &fields, const RunSettings &settings, const GivenRunChoices &given = {});

/// The run options a tool that works on `fields` (Tolerances, Optimize) starts from: `shown`,
/// those of its result pages, when they show it; else those a calculation would take by the
/// settings file `settingsFile`, with the questions' default answers where it says to ask. A
/// settings file that cannot be read gives the plain options.
RunOptions StartingRunOptions(const FieldSet &fields, const std::optional<RunOptions> &shown,
                              const std::filesystem::path &settingsFile);

/// How runs of any design are settled by `settings` and `given`, as one sentence, for a command
/// that calculates many designs: "Chamber resonances masked where a design has them (...); ...".
/// Throws FileError as SettleRunChoice does.
std::string RunChoicePolicy(const RunSettings &settings, const GivenRunChoices &given);

}  // namespace flarecal
