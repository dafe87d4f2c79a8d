#pragma once
// A design search's set-up as the user gives it, in words: what the Optimize window's boxes hold
// or what flarecal-cli optimize's options say. ReadSearchSetup reads it into a problem over the
// start design and checks it, with the one set of messages both front ends show.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/fieldset.h"
#include "model/resulttables.h"
#include "optimize/problem.h"

namespace flarecal {

/// A field the search may change, named as the user names it (FindField), with its bounds as
/// typed; two empty bounds take the default ones (half to twice the start value).
struct FreeFieldEntry {
    std::string name;
    std::string lowest;
    std::string highest;
};

struct SearchSetup {
    std::vector<FreeFieldEntry> free;
    std::string bandLow = "100";
    std::string bandHigh = "1000";
    ObjectiveKind objective = ObjectiveKind::Flattest;
    std::string level;       ///< Level: dB at the band's start
    std::string slope;       ///< Level and Flattest: dB per octave; empty is 0
    std::string ripple;      ///< MostSpl: dB peak to peak
    std::string targetFile;  ///< Curve: a chart data, CSV or FRD file whose SPL is the target
    std::optional<std::string> maxLength;  ///< absent: no such limit
    std::optional<std::string> maxMouth;
    std::optional<std::string> minThroat;
    std::optional<std::string> xmax;
    std::string wavefront;   ///< "Plane" or "Isophase" (any case); needed by a finite hyperbolic-exponential horn only
    bool masking = false;
    SearchSettings settings;
};

/// `setup` as text to keep between openings of the Optimize window: one "name=value" line each,
/// the parts of a value separated by tabs.
std::string SetupText(const SearchSetup &setup);
/// The set-up that SetupText wrote. A line it cannot read leaves that part as a new SearchSetup
/// has it, so that a damaged preference never keeps the window from opening.
SearchSetup SetupFromText(std::string_view text);

/// `setup` as it is kept for the next opening: the bounds of a free field that are its defaults
/// for `start` as shown (two decimals) become empty, so that another record of the file gets its
/// own defaults (half to twice its values) instead of these.
SearchSetup SetupToKeep(SearchSetup setup, const FieldSet &start);

/// The start of a search as the Optimize window's header names it: "Record 2 of 3: COMMENT",
/// the record `index` of `live` records (the counter as the input window shows it) and its comment.
std::string StartCaption(int index, int live, std::string_view comment);

/// Whether the wavefront is to be chosen for `fields`: a hyperbolic-exponential horn that is not
/// the infinite one (an ANG that is no number counts as finite).
bool WavefrontChoice(const FieldSet &fields);

/// Reads `setup` over `start` (the design as the input window shows it, its rules run) into
/// `problem` and `settings`; `check` also applies CheckProblem. Returns the first fault as a
/// sentence without the final full stop, or an empty text.
std::string ReadSearchSetup(const SearchSetup &setup, const FieldSet &start, const FrequencyGrid &grid,
                            OptimizeProblem &problem, SearchSettings &settings, bool check = true);

}  // namespace flarecal
