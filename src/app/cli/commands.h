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

}  // namespace flarecal::cli
