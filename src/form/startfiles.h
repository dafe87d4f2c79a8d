#pragma once
// What the start finds in the data folder before it opens the record file.

#include <filesystem>

namespace flarecal {

class Dialogs;

/// When the data folder holds its record or settings file only under another case
/// ("flarecal.dat"), asks whether to rename them to their right names and does so on Yes, so that
/// the designs in them are not hidden behind a new, empty FLARECAL.DAT. A failed rename is
/// reported and the start goes on.
void OfferOtherCaseFiles(const std::filesystem::path &folder, Dialogs &dialogs);

}  // namespace flarecal
