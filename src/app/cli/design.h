#pragma once
// The design a flarecal-cli command works on: the N-th live record of a record file (the one
// given, standard input, or the data folder's), or the built-in default record, put into the
// window and checked by the horn segment rules.

#include <optional>
#include <string>

#include "app/cli/args.h"
#include "model/fieldset.h"
#include "tools/hornrules.h"

namespace flarecal::cli {

/// A design as the input window shows it once the record is loaded and the rules have run.
struct CheckedDesign {
    FieldSet fields;
    RuleState rules;
    RuleOutcome outcome = RuleOutcome::Done;  ///< Fault: the rules met an arithmetic fault
    std::string source;  ///< "record 3 of designs.dat" or "the built-in default record"
};

/// The design of `--record N` (default 1, counted among the live records as the record counter
/// counts) of `--data-file FILE` ("-" for standard input); without it, of the data folder's
/// record file when there is one, else the built-in default record; with the rules run on it.
/// Only the records up to the one asked for are read. Returns nothing and sets `error` when the
/// file cannot be read or has no such record.
std::optional<CheckedDesign> LoadCheckedDesign(const Args &args, std::string &error);

/// The fields of LoadCheckedDesign, derived fields included.
std::optional<FieldSet> LoadDesign(const Args &args, std::string &error);

}  // namespace flarecal::cli
