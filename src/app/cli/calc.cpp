#include <iostream>

#include "app/cli/args.h"
#include "app/cli/commands.h"

namespace flarecal::cli {

int RunCalc(const std::vector<std::string> &)
{
    std::cerr << "flarecal-cli: 'calc' is not available yet\n";
    return kUsage;
}

}  // namespace flarecal::cli
