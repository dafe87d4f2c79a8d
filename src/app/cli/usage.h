#pragma once
// The texts flarecal-cli tells about itself, all made from the table of commands: the version,
// the help, a command's usage and help, and the manual page (man/flarecal-cli.1).

#include <string>

#include "app/cli/commands.h"

namespace flarecal::cli {

/// "flarecal-cli (Flarecal) 1.0" and a line end.
std::string VersionText();

/// The usage of every command with its summary, the data folder and the exit statuses.
std::string GeneralHelp();

/// "usage: flarecal-cli NAME SYNOPSIS", wrapped at 78 columns, and a line end.
std::string CommandUsage(const Command &command);

/// The usage, the description and every option of `command`.
std::string CommandHelp(const Command &command);

/// The manual page in roff (man macros); no date, so the same program gives the same page.
std::string ManPage();

}  // namespace flarecal::cli
