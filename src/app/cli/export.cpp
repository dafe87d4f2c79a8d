#include <iostream>

#include "app/cli/args.h"
#include "app/cli/commands.h"

namespace flarecal::cli {

int RunExport(const std::vector<std::string> &)
{
    std::cerr << "flarecal-cli: 'export' is not available yet\n";
    return kUsage;
}

}  // namespace flarecal::cli
