/*
 * Settles which wavefront and masking a calculation takes and words the reason. ReadRunSettings
 * keeps a failed read as text instead of throwing; SettleRunChoice and RunChoicePolicy then go
 * through Wavefront and Masking, where a given option wins and FromSettings answers otherwise,
 * throwing the kept error only at that point. Each answer is a Decided, whose origin later picks
 * the wording in Why. StartingRunOptions chains reading and settling for tools that have no shown
 * options.
 */
#include "records/runchoice.h"

#include "io/fileio.h"
#include "io/utf8text.h"
#include "model/parameterset.h"

namespace flarecal {
namespace {

// The resonance question for a design with a chamber that can resonate, or an empty text when
// there is none to ask about.
std::string MaskingQuestion(bool horn, bool rearChamber, bool throatChamber)
{
    // A throat chamber counts only with a horn, while a rear chamber is enough by itself. A horn
    // without chambers and a throat chamber without a horn both end here.
    if (!(horn || rearChamber) || !(rearChamber || throatChamber)) {
        return {};
    }
    // Without a horn, only a design with a rear chamber gets past the test above.
    if (!horn) {
        return "Do you want to mask direct radiator closed-box enclosure resonances?";
    }
    if (rearChamber && throatChamber) {
        return "Do you want to mask throat chamber and rear compression chamber resonances?";
    }
    // Exactly one chamber is left here, so testing the rear one decides between the two.
    return rearChamber ? "Do you want to mask rear compression chamber resonances?"
                       : "Do you want to mask throat chamber resonances?";
}

// The settings file's option for a group of two choices and a question (0 ask, 1 the first
// choice, 2 the second), as an origin, and whether it is the second choice.
struct Decided {
    ChoiceOrigin origin;
    bool second;  // isophase, masked; for a question its default answer
};

// `group` selects the member of Settings to read, so one function serves both choices. For
// example, option 0 with a default of true gives Question and true, and option 1 gives
// SettingsFile and false.
Decided FromSettings(const RunSettings &settings, int Settings::*group, bool defaultIsSecond)
{
    // Tested first because a failed read also leaves `settings` empty, and would otherwise pass
    // for a folder without a settings file.
    if (!settings.error.empty()) {
        throw FileError(settings.error);
    }
    if (!settings.settings) {
        return {ChoiceOrigin::NoSettings, defaultIsSecond};
    }
    // Both groups read the same: 0 ask, 1 plane or not masked, 2 isophase or masked.
    const int option = (*settings.settings).*group;
    if (option == 0) {
        return {ChoiceOrigin::Question, defaultIsSecond};
    }
    return {ChoiceOrigin::SettingsFile, option == 2};
}

Decided Masking(const RunSettings &settings, const GivenRunChoices &given)
{
    if (given.masking) {
        return {ChoiceOrigin::Given, *given.masking};
    }
    return FromSettings(settings, &Settings::masking, kMaskingDefaultAnswer);
}

Decided Wavefront(const RunSettings &settings, const GivenRunChoices &given)
{
    // A given wavefront returns before the settings are looked at, so an unreadable settings file
    // does not stop a run that names its own.
    if (given.wavefront) {
        return {ChoiceOrigin::Given, *given.wavefront == "Isophase"};
    }
    return FromSettings(settings, &Settings::wavefront, kWavefrontDefaultAnswer == "Isophase");
}

std::string Quoted(const std::filesystem::path &file) { return "'" + ShownPath(file) + "'"; }

// Why a choice was taken, for one choice or (`both`) for the two together.
std::string Why(ChoiceOrigin origin, const std::filesystem::path &file, bool both)
{
    const std::string answer = both ? "the default answers of the questions" : "the default answer of the question";
    switch (origin) {
    case ChoiceOrigin::Unused:
        return "the design has no chamber that can resonate";
    case ChoiceOrigin::Given:
        return "as given";
    case ChoiceOrigin::SettingsFile:
        return "as the settings file " + Quoted(file) + " says";
    case ChoiceOrigin::Question:
        return answer + " that the settings file " + Quoted(file) + " says to ask";
    case ChoiceOrigin::NoSettings:
        // An empty path means that no settings file could be named, so the sentence leaves the
        // name out.
        return answer + (file.empty() ? " asked without a settings file"
                                      : " asked when there is no settings file " + Quoted(file));
    }
    return {};
}

std::string MaskingWords(bool masking) { return masking ? "resonances masked" : "resonances not masked"; }

std::string WavefrontWords(const std::string &wavefront)
{
    return wavefront == "Isophase" ? "isophase wavefront" : "plane wavefront";
}

std::string Sentence(std::string text)
{
    // Only a plain ASCII small letter is raised; empty text or any other first character stays as
    // it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text + ".";
}

}  // namespace

RunSettings ReadRunSettings(const std::filesystem::path &file)
{
    RunSettings read;
    read.file = file;
    // Returning with both `settings` and `error` empty is what FromSettings later reports as
    // NoSettings.
    if (file.empty() || !fileio::Exists(file)) {
        return read;
    }
    try {
        read.settings = SettingsFile(file).Read();
    } catch (const FileError &error) {
        // The error is kept, not thrown, because a run whose choices are all given or unused never
        // needs the file.
        read.error = error.what();
    }
    return read;
}

bool TakesWavefront(const FieldSet &fields)
{
    // The label is tested first, so InfiniteCase is asked only about a hyperbolic-exponential
    // segment and other designs cannot fail on its field.
    return fields.FlareLabel(field::L12) == "HYP:" && !InfiniteCase(fields);
}

RunChoice SettleRunChoice(const FieldSet &fields, const RunSettings &settings, const GivenRunChoices &given)
{
    RunChoice choice;
    choice.settingsFile = settings.file;
    const std::string &family = fields.FlareLabel(field::L12);
    // Otherwise the wavefront stays empty and its origin Unused, which Sentence relies on to leave
    // it out.
    if (TakesWavefront(fields)) {
        const Decided wavefront = Wavefront(settings, given);
        choice.wavefrontOrigin = wavefront.origin;
        choice.wavefront = wavefront.second ? "Isophase" : "Plane";
    }

    // A hyperbolic-exponential or tractrix segment is a horn whatever else the fields hold.
    const bool horn = family == "HYP:" || family == "TRA:" || FieldValue(fields, field::S2) != 0;
    // A chamber needs both of its fields to be nonzero: VRC 5 with LRC 0 is no rear chamber. When
    // the first is zero the second is not read.
    const bool rearChamber = FieldValue(fields, field::VRC) != 0 && FieldValue(fields, field::LRC) != 0;
    const bool throatChamber = FieldValue(fields, field::VTC) != 0 && FieldValue(fields, field::ATC) != 0;
    choice.maskingQuestion = MaskingQuestion(horn, rearChamber, throatChamber);
    // Given masking is recorded even for a design without a resonating chamber. With neither a
    // given value nor a question, masking stays false and Unused, and an error in the settings
    // file is not raised for it.
    if (given.masking || !choice.maskingQuestion.empty()) {
        const Decided masking = Masking(settings, given);
        choice.maskingOrigin = masking.origin;
        choice.masking = masking.second;
    }

    // This does not depend on where the choices came from: given options still take the file's
    // default window. Without settings the member's initial 2 remains.
    if (settings.settings) {
        choice.defaultWindow = settings.settings->DefaultWindow();
    }
    return choice;
}

std::string RunChoice::Sentence() const
{
    const std::string masked = MaskingWords(masking);
    // The `flarecal::` is needed below because inside this member the plain name Sentence finds
    // the member itself, not the helper that takes text.
    if (wavefrontOrigin == ChoiceOrigin::Unused) {
        return flarecal::Sentence(masked + " (" + Why(maskingOrigin, settingsFile, false) + ")");
    }
    const std::string wave = WavefrontWords(wavefront);
    // A shared origin gets one shared reason. With masking given and the wavefront from the file,
    // the reasons differ and the last return gives each its own.
    if (maskingOrigin == wavefrontOrigin) {
        return flarecal::Sentence(masked + " and " + wave + " (" + Why(maskingOrigin, settingsFile, true) + ")");
    }
    return flarecal::Sentence(masked + " (" + Why(maskingOrigin, settingsFile, false) + "); " + wave + " (" +
                              Why(wavefrontOrigin, settingsFile, false) + ")");
}

// No design is at hand, so both choices are always settled and neither origin can be Unused. An
// unreadable settings file therefore throws unless both options are given.
std::string RunChoicePolicy(const RunSettings &settings, const GivenRunChoices &given)
{
    const Decided masking = Masking(settings, given);
    const Decided wavefront = Wavefront(settings, given);
    const std::string masked =
        masking.second ? "chamber resonances masked where a design has them" : "chamber resonances not masked";
    const std::string wave = std::string("finite hyperbolic-exponential horns with ") +
                             (wavefront.second ? "an isophase" : "a plane") + " wavefront";
    if (masking.origin == wavefront.origin) {
        return flarecal::Sentence(masked + " and " + wave + " (" + Why(masking.origin, settings.file, true) + ")");
    }
    return flarecal::Sentence(masked + " (" + Why(masking.origin, settings.file, false) + "); " + wave + " (" +
                              Why(wavefront.origin, settings.file, false) + ")");
}

RunOptions StartingRunOptions(const FieldSet &fields, const std::optional<RunOptions> &shown,
                              const std::filesystem::path &settingsFile)
{
    // Shown options win outright, so the settings file is not read and the fields are not
    // evaluated.
    if (shown) {
        return *shown;
    }
    try {
        return SettleRunChoice(fields, ReadRunSettings(settingsFile)).Options();
    } catch (const std::exception &) {
        return {};  // a settings file that cannot be read, or a design the tool then refuses itself
    }
}

}  // namespace flarecal
