#pragma once
// What flarecal-cli commands share on their way out: refusing a design the rules block, and
// writing an output file as a whole or not at all.

#include <string>

#include "app/cli/design.h"

namespace flarecal::cli {

/// When the rules block `design` or met an arithmetic fault, tells why on standard error (the
/// heading, expression and note of the message area, or "Invalid entry.  Change input data.")
/// and returns the exit status (kDesignBlocked or kCalculationFailed); otherwise returns kOk.
int RefuseBlockedDesign(const CheckedDesign &design);

/// Replaces `path` with `content` through a temporary file renamed into place, so a failed
/// write leaves nothing half-written. Returns false with `error` set on failure.
bool WriteOutputFile(const std::string &path, const std::string &content, std::string &error);

}  // namespace flarecal::cli
