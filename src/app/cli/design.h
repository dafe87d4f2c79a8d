#pragma once
// The design a flarecal-cli command works on: the N-th live record of a record file, or the
// built-in default record.

#include <optional>
#include <string>

#include "app/cli/args.h"
#include "model/fieldset.h"

namespace flarecal::cli {

/// The fields of `--record N` (default 1, counted among the live records as the record counter
/// counts) of `--data-file FILE`, or of the built-in default record when no file is given.
/// Returns nothing and sets `error` when the file cannot be read or has no such record.
std::optional<FieldSet> LoadDesign(const Args &args, std::string &error);

}  // namespace flarecal::cli
