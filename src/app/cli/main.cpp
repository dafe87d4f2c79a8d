// flarecal-cli: the headless front end over the Flarecal core, for scripting and for checking
// the numbers from outside.

#include <iostream>
#include <string>
#include <vector>

#include "app/cli/args.h"
#include "app/cli/commands.h"

namespace {

constexpr const char *kUsageText =
    "usage: flarecal-cli COMMAND [OPTIONS]\n"
    "\n"
    "  calc   [--data-file FILE] [--record N] [--wavefront plane|isophase]\n"
    "         [--masking on|off] [--at HZ] [--out FILE] [--threads N]\n"
    "         sweep 10 Hz to 20 kHz (or evaluate one frequency) and write the chart data;\n"
    "         --threads 1 sweeps on one thread, the default on every core\n"
    "  show   [--data-file FILE] [--record N]\n"
    "         the fields, message and Calculate state as the input window shows the record\n"
    "  plot   --page N --out FILE.png|FILE.svg [calc options]\n"
    "         draw result page N (2 schematic, 3 to 6 charts) to an image\n"
    "  export --horn [--data-file FILE] [--record N] --out FILE\n"
    "         write the horn data file\n"
    "  optimize --free FIELD[,FIELD...] --band F1:F2 --out OUT.DAT\n"
    "         (--target-file FILE | --target-level DB[:SLOPE] | --flattest [--slope S]\n"
    "          | --max-spl --ripple R)\n"
    "         [--data-file FILE] [--record N] [--bounds FIELD=LO:HI ...] [--max-length CM]\n"
    "         [--max-mouth SQCM] [--min-throat SQCM] [--xmax MM] [--seed S] [--threads N]\n"
    "         [--evaluations K] [--starts N] [--wavefront plane|isophase] [--masking on|off]\n"
    "         [--library FILE]\n"
    "         search the free fields for the response asked for; the best design as record 2\n"
    "  drivers list|show|import|export [--library FILE] ...\n"
    "         the driver library (flarecal-cli drivers for its options)\n"
    "  limits [calc options] [--xmax MM] [--pe W] [--format text|csv] [--out FILE]\n"
    "         the excursion and thermal limits of the design's driver\n"
    "  calc, plot and limits take --driver MAKER/MODEL [--library FILE]: the record with a\n"
    "         driver of the library\n";

}  // namespace

int main(int argc, char **argv)
{
    using namespace flarecal::cli;
    if (argc < 2) {
        std::cerr << kUsageText;
        return kUsage;
    }
    const std::string command = argv[1];
    const std::vector<std::string> words(argv + 2, argv + argc);
    if (command == "calc") {
        return RunCalc(words);
    }
    if (command == "show") {
        return RunShow(words);
    }
    if (command == "plot") {
        return RunPlot(words);
    }
    if (command == "export") {
        return RunExport(words);
    }
    if (command == "optimize") {
        return RunOptimize(words);
    }
    if (command == "drivers") {
        return RunDrivers(words);
    }
    if (command == "limits") {
        return RunLimits(words);
    }
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsageText;
        return kOk;
    }
    std::cerr << "flarecal-cli: unknown command '" << command << "'\n" << kUsageText;
    return kUsage;
}
