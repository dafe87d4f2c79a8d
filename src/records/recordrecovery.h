#pragma once
// What opening a record file brings back of an interrupted compaction, ours or the old
// two-step kind. For the record file's own code only.

#include <filesystem>

#include "io/fileio.h"
#include "records/recordfile.h"

namespace flarecal {

/// Recovery from an interrupted compaction, with the folder and the file locked. Two kinds of
/// compaction can have been interrupted:
///
/// - Ours writes the live records to "<file>.TMP", flushes it and renames it over the file, so
///   the file is always whole. A TMP left beside the file is an unfinished copy and is removed.
///   A TMP without the file (which only an outside hand can cause) is the only copy left and
///   becomes the file.
/// - The old two-step kind renamed FLARECAL.DAT to FLARECAL.BAK and then copied the live
///   records into a new FLARECAL.DAT. A FLARECAL.BAK therefore holds every record of its run,
///   and FLARECAL.DAT is missing, a copy cut short, or complete. When FLARECAL.DAT is missing or
///   its bytes are a beginning of the live records of FLARECAL.BAK laid end to end, it is
///   rebuilt from those live records. Otherwise FLARECAL.DAT was used after the interruption:
///   it keeps all its records, and every live record of FLARECAL.BAK that it does not hold
///   (compared without the delete flag, so a record deleted since stays deleted) is appended.
///   FLARECAL.BAK is removed only after FLARECAL.DAT has been replaced and flushed. Only a file
///   named FLARECAL.DAT has a FLARECAL.BAK.
///
/// The files are read in blocks, never whole. The rebuild goes through TMP like a compaction,
/// so a recovery that is itself interrupted is recovered by the next start-up under the same
/// rules.
Recovery RecoverLocked(const std::filesystem::path &file, bool dataFolderFile, const StepHook &hook);

}  // namespace flarecal
