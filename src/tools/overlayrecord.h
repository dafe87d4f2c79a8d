#pragma once
// Overlays > Overlay Record: another record of the record file calculated with the run options
// of the last calculation, over the same frequencies, laid over the charts.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/resulttables.h"
#include "io/fileio.h"
#include "results/overlays.h"
#include "window/dialogs.h"

namespace flarecal {

/// A live record as the record chooser lists it: its number among the live records (as the
/// record counter counts them) and its comment.
struct RecordListing {
    int number = 0;
    std::string comment;
};

/// The live records of the record file `recordFile`, in order. FileError when it cannot be read.
std::vector<RecordListing> ListLiveRecords(const std::filesystem::path &recordFile);

/// What an overlaid record is calculated with.
struct OverlayRun {
    RunOptions options;               ///< wavefront and masking of the last calculation
    FrequencyGrid grid;               ///< the last calculation's frequencies
    std::filesystem::path settings;   ///< FLARECAL.INI, for a wavefront the last run had no need of
    int twipsPerPixel = 15;           ///< for the wavefront question
};

/// Live record `number` of `recordFile` calculated as an overlay named "Record N - comment": its
/// fields as stored, the horn segment rules run on them, then the sweep with the masking flag of
/// `run` and, for a finite hyperbolic-exponential horn, the wavefront of `run` or else that of
/// the settings file (asked when it says so). Nothing when the wavefront question is cancelled,
/// or when the record cannot be read or calculated, which has then been said through `dialogs`.
std::optional<Overlay> RecordOverlay(const std::filesystem::path &recordFile, int number, const OverlayRun &run,
                                     Dialogs &dialogs);

/// The message when eight overlays are held.
inline constexpr const char *kOverlaysFullText =
    "No more than 8 overlays can be shown.  Remove the overlays to add others.";

}  // namespace flarecal
