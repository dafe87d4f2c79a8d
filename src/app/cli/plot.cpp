#include <iostream>

#include "app/cli/args.h"
#include "app/cli/commands.h"

namespace flarecal::cli {

int RunPlot(const std::vector<std::string> &)
{
    std::cerr << "flarecal-cli: 'plot' is not available yet\n";
    return kUsage;
}

}  // namespace flarecal::cli
