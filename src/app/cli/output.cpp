#include "app/cli/output.h"

#include <iostream>

#include "results/exportfolder.h"

namespace flarecal::cli {
namespace {

std::string Reason(FileFault fault)
{
    switch (fault) {
    case FileFault::AccessDenied:
        return "access is denied";
    case FileFault::FolderMissing:
        return "the folder does not exist";
    case FileFault::DiskFull:
        return "the disk is full";
    case FileFault::None:
    case FileFault::Failed:
        break;
    }
    return "the file could not be written";
}

}  // namespace

int RefuseBlockedDesign(const CheckedDesign &design)
{
    if (design.outcome == RuleOutcome::Fault) {
        std::cerr << kRuleFaultText << '\n';
        return kCalculationFailed;
    }
    if (!design.rules.calculateEnabled) {
        std::cerr << design.rules.heading << '\n' << design.rules.expression << '\n' << design.rules.note << '\n';
        return kDesignBlocked;
    }
    return kOk;
}

bool WriteOutputFile(const std::string &path, const std::string &content, std::string &error)
{
    if (const FileFault fault = ReplaceFile(path, content); fault != FileFault::None) {
        error = "cannot write " + path + ": " + Reason(fault);
        return false;
    }
    return true;
}

}  // namespace flarecal::cli
