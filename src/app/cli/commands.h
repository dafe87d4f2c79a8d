#pragma once
// The commands of flarecal-cli. Each takes the words after its name and returns the exit status.

#include <string>
#include <vector>

namespace flarecal::cli {

int RunCalc(const std::vector<std::string> &words);    ///< calc: sweep or one frequency
int RunShow(const std::vector<std::string> &words);    ///< show: the window as a record loads it
int RunPlot(const std::vector<std::string> &words);    ///< plot: a result page as an image
int RunExport(const std::vector<std::string> &words);  ///< export: the horn data file
int RunOptimize(const std::vector<std::string> &words);  ///< optimize: search a design for a response
int RunDrivers(const std::vector<std::string> &words); ///< drivers: the driver library (drivers.cpp)
int RunLimits(const std::vector<std::string> &words);  ///< limits: what the driver can take (limits.cpp)

}  // namespace flarecal::cli
