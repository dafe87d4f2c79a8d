/*
 * Puts one question for all the files found and renames them only on Yes; with nothing found, no
 * question appears.
 */
#include "form/startfiles.h"

#include <vector>

#include "records/datadir.h"
#include "io/fileio.h"
#include "window/dialogs.h"

namespace flarecal {

void OfferOtherCaseFiles(const std::filesystem::path &folder, Dialogs &dialogs)
{
    const std::vector<OtherCaseFile> files = OtherCaseDataFiles(folder);
    if (files.empty() ||
        dialogs.Message({OtherCaseQuestion(folder, files), "Flarecal", Icon::Question, Buttons::YesNo, Answer::Yes}) !=
            Answer::Yes) {
        return;
    }
    // Only a FileError is handled here, by showing its text and returning normally; other
    // exceptions reach the caller.
    try {
        AdoptOtherCaseDataFiles(folder, files);
    } catch (const FileError &error) {
        dialogs.Error(error.what());
    }
}

}  // namespace flarecal
