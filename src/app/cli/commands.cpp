/*
 * Builds the table of commands behind flarecal-cli: the help texts of each command and the
 * function that runs it. Options that several commands share are constants written once; the
 * builder functions join them with entries of their own into a Command, filled by position as
 * name, synopsis, summary, description, options and function. Commands() assembles the rows on its
 * first call and FindCommand() searches them by name. The texts do not drive the parsing: RunCalc
 * and RunBatch name what they accept in their own calls of ParseArgs, so a changed option, range
 * or default has to be changed in both places.
 */
#include "app/cli/commands.h"

namespace flarecal::cli {
namespace {

// The record size and the limit are spelled out in words, so a change of the record format has to
// be carried into this text by hand. Together they allow a file of at most 365 * 32767 = 11959955
// bytes. Batch does not list this option, because it takes its files as plain words.
constexpr OptionHelp kDataFile{
    "--data-file FILE|-",
    "The record file to read, - for standard input. Only a regular file is read, and only when it is a "
    "Flarecal record file, as the desktop program checks one it opens (a whole number of 365-byte records, "
    "at most 32767, each a parameter record); otherwise the command says what is wrong. Standard input is "
    "checked a record at a time. Without it, the record file of the data folder when there is one (read as "
    "far as the record asked for, never written), else the built-in default record."};
// Records that are not live are passed over in the count: when the second stored record is not
// live, --record 2 means the third one. Batch numbers its output lines in the same way, so a
// number from there can be used here.
constexpr OptionHelp kRecord{"--record N",
                             "The N-th live record of the file, counted as the record counter counts (default 1)."};
// The choice falls through three levels: this option, then the settings file, then plane. The last
// step keeps a command from having to ask a question.
constexpr OptionHelp kWavefront{
    "--wavefront plane|isophase",
    "The wavefront of a finite hyperbolic-exponential horn. Without it, the one the data folder's settings file "
    "chooses; where it says to ask, or there is none, plane (the question's default answer)."};
// This takes a value and is not a plain switch because leaving it out is a third case, in which
// the settings file decides. A switch could not tell "off" from "not given".
constexpr OptionHelp kMasking{
    "--masking on|off",
    "Mask the chamber resonances, or not. Without it, what the data folder's settings file chooses; where it says "
    "to ask, or there is none, on (the question's default answer). A design without a chamber that can "
    "resonate is not masked."};
// Shared by the commands that sweep one design. Batch has an entry of its own, since its threads
// each take a whole record and its range starts at 1, so the 0 described here is refused there.
constexpr OptionHelp kThreads{"--threads N",
                              "Sweep on N threads (default 0: every core); the results are the same whatever N is."};
// The seven fields named here are the same seven that --drivers fills in, so a change to one list
// usually concerns the other.
constexpr OptionHelp kDriver{"--driver MAKER/MODEL",
                             "Run the record with that driver of the driver library in place of its own: its SD, "
                             "CMS, MMD, RE, BL, RMS and LE, range checked as if typed."};
// Optimize lists this without --driver: there the library serves to look up the default Xmax of
// the record's driver.
constexpr OptionHelp kLibrary{"--library FILE",
                              "The driver library to use (default: DRIVERS.DB of the data folder)."};
// The result is still a record with one driver, the equivalent of the N, so the calculation itself
// needs no notion of several drivers.
constexpr OptionHelp kDrivers{
    "--drivers N",
    "Run the record with N identical drivers (1 to 8) in place of its one: the one driver they make is typed into "
    "SD, CMS, MMD, RE, BL, RMS and LE, range checked as if typed, and the comment says what was done."};
// With two drivers of RE 6 ohms, parallel and isobaric give 3 ohms and series gives 12. BL is
// multiplied only in series; SD grows in both side by side mountings but not in isobaric, where
// the drivers are stacked. The synopses put --wiring inside the brackets of --drivers because it
// has a meaning only together with it.
constexpr OptionHelp kWiring{
    "--wiring parallel|series|isobaric",
    "How the drivers of --drivers are mounted and wired: side by side in parallel (the default: SD, MMD, RMS times "
    "N, CMS, RE, LE divided by N), side by side in series (SD, MMD, RMS, RE, BL, LE times N, CMS divided by N), or "
    "isobaric, stacked and wired in parallel (SD kept, MMD, RMS times N, CMS, RE, LE divided by N)."};
// In calc and batch the output is opened before the calculation and committed after the last
// write, so a bad name is told early and a failed run does not reach the commit. Plot and optimize
// have their own --out entries, because both need a named file.
constexpr OptionHelp kOut{
    "--out FILE|-",
    "Where the output goes: - (or no --out) is standard output; a device or a pipe is written directly; a file "
    "is replaced whole through a temporary file, so a failure leaves it as it was."};

// Each command's row of the table: its synopsis, summary, description and options, and the
// function that runs it.

Command CalcCommand()
{
    // The range of --at is checked before rounding: 99.6 becomes 100, but 0.6 is refused although
    // it would round to 1. Any format but txt is refused together with --at. The full sweep still
    // runs first, so --at does not make the command quicker, and a design whose sweep fails gives
    // no single value either.
    return Command{"calc",
        "[--data-file FILE|-] [--record N] [--wavefront plane|isophase] [--masking on|off] "
        "[--format txt|csv|frd|zma] [--at HZ] [--out FILE|-] [--threads N] [--driver MAKER/MODEL] "
        "[--library FILE] [--drivers N [--wiring parallel|series|isobaric]]",
        "sweep a design from 10 Hz to 20 kHz (or evaluate one frequency) and write its results",
        "Runs the horn segment rules and the calculation on a design, as Calculate does in the program, and "
        "writes the results in one of four formats. With --at, the values at one frequency, as Tools > Sample "
        "gives them, in the layout of the chart data file.",
        {kDataFile, kRecord, kWavefront, kMasking,
         {"--format txt|csv|frd|zma",
          "txt (the default): the chart data file, tab-separated with six decimals. csv: the same columns and the "
          "two phases, comma-separated, for spreadsheets. frd: frequency, SPL (dB) and its minimum phase (degrees) "
          "for crossover and measurement programs. zma: frequency, electrical input impedance (ohms) and its "
          "phase (degrees)."},
         {"--at HZ", "The values at one frequency from 1 to 20000 Hz, rounded to a whole hertz (txt only)."},
         kOut, kThreads, kDriver, kLibrary, kDrivers, kWiring},
        RunCalc};
}

// Stops after the rules and calculates nothing, which is why it lists no wavefront, masking or
// thread options. A design that the rules block can still be shown, with its message.
Command ShowCommand()
{
    return Command{"show",
        "[--data-file FILE|-] [--record N]",
        "print the fields, the message and the Calculate state as the input window shows the record",
        "Loads the record as the input window does and runs the horn segment rules on it: one line per field "
        "(index, label caption, text), then the message area and whether Calculate is enabled, tab-separated.",
        {kDataFile, kRecord},
        RunShow};
}

// --page and --out stand outside the brackets of the synopsis because both are required. The
// shared --out text does not fit here: the image format comes from the file name, which standard
// output does not have.
Command PlotCommand()
{
    return Command{"plot",
        "--page N --out FILE.png|FILE.svg [--data-file FILE|-] [--record N] [--wavefront plane|isophase] "
        "[--masking on|off] [--threads N] [--driver MAKER/MODEL] [--library FILE] "
        "[--drivers N [--wiring parallel|series|isobaric]]",
        "draw a result page (2 schematic, 3 to 6 charts) as an image",
        "Calculates the design and draws result page N as the program draws it: 2 the schematic diagram, 3 the "
        "acoustical impedance, 4 the SPL response, 5 the electrical impedance, 6 the diaphragm displacement.",
        {{"--page N", "The result page, 2 to 6."},
         {"--out FILE.png|FILE.svg", "The image file; its name chooses PNG or SVG."},
         kDataFile, kRecord, kWavefront, kMasking, kThreads, kDriver, kLibrary, kDrivers, kWiring},
        RunPlot};
}

// Only the geometry of the horn is written, so the driver, wavefront and masking options have no
// place here. The layouts differ in unit: an axial length of 12.5 cm is 12.5 in txt but 125 in
// xy-mm, dxf and svg.
Command ExportCommand()
{
    return Command{"export",
        "--horn [--format txt|xy-mm|dxf|svg] [--data-file FILE|-] [--record N] [--out FILE|-]",
        "write the horn profile, for spreadsheets, CAD programs and waveguide tools",
        "Writes the profile of the design's horn. txt (the default) is the horn data file of Tools > Export: "
        "one block per segment in cm. xy-mm is the whole horn as one polyline of axial distance and radius in "
        "mm from the throat, one \"x y\" line per point. dxf is the closed half section (axis and profile) as a "
        "DXF drawing in mm for CAD programs; svg the same at 1:1 with a scale bar, to print as a cutting "
        "template.",
        {{"--horn", "The horn profile (the one thing export writes)."},
         {"--format txt|xy-mm|dxf|svg", "The layout, as above (default txt)."},
         kDataFile, kRecord, kOut},
        RunExport};
}

// The passband text defines the numbers that go into the JSON, so it has to follow any change in
// how they are computed. With a highest point of 110 dB, the first median is taken over the points
// from 100 dB up; if that is 104, the second is taken over those from 101 dB up and becomes
// referenceSpl.
Command BatchCommand()
{
    // For --shard 2/3 the index becomes 1, so the live records counted 1, 4, 7 and so on are
    // taken. A failed calculation outranks a refused design: a run with one of each exits 2.
    // --keep-going covers only what the records gave; an unreadable file or a failed write is
    // reported before that switch is looked at.
    return Command{"batch",
        "[--shard I/N] [--threads N] [--wavefront plane|isophase] [--masking on|off] [--out FILE|-] "
        "[--keep-going] [FILE|- ...]",
        "calculate every record of record files: one line of JSON per record",
        "Runs the rules and the calculation on every live record of the files given (- for standard input; "
        "without any, the record file of the data folder, else the built-in default record), on all cores, and "
        "writes one line of JSON per record in file and record order: the file, the record number, the comment, "
        "the outcome (\"ok\", \"blocked\" by the rules, \"fault\" in the rules, \"error\" of the calculation), "
        "the rules' message, and for a calculated design the f3 points, the passband level and ripple and the "
        "peak displacement.\n\n"
        "The passband level (referenceSpl) is the median SPL of the points at or above 3 dB below the median "
        "of those at or above 10 dB below the highest point (every point above a median counts). The "
        "passband runs from the first point of the sweep that reaches 3 dB below it to the last one that does; "
        "f3Low and f3High are the crossings of that level just outside (null when the sweep begins or ends "
        "inside the passband), in Hz with one decimal. passbandSpl is the mean SPL of the passband, "
        "passbandRipple its highest minus its lowest point, dips included; peakDisplacement the largest "
        "displacement (mm) and peakDisplacementAt its frequency; wavefront and masked are the choices each "
        "record was calculated with.",
        {{"--shard I/N",
          "Only the records of share I of N (1 <= I <= N): the live records counted over all files from 0, those "
          "whose count leaves I - 1 divided by N. The N shares are disjoint and together complete, so a job "
          "runner can split one set of designs across machines."},
         {"--threads N",
          "Calculate on N threads, one record on each (default: every core this process may use)."},
         {"--keep-going",
          "Exit 0 whatever the records gave. Without it batch exits 2 when a record's calculation failed or its "
          "rules met a fault (\"error\", \"fault\"), else 3 when the rules refused one (\"blocked\"); every "
          "line is written either way."},
         kWavefront, kMasking, kOut},
        RunBatch};
}

// Exactly one of the four objectives in the round brackets is to be given; --slope goes with
// --flattest and --ripple with --max-spl, which is why each pair shares one entry. Status 4 is
// kNoDesignFound, while 130 and 143 are the usual 128 plus the number of the signal, 2 or 15.
Command OptimizeCommand()
{
    // Some values by example: a free field at 40 may go from 20 to 80 unless its own range is
    // narrower. A target of 95:-3 over the band 100:800 falls three octaves, from 95 to 86 dB. An
    // --xmax of 4.24 allows a displacement of about 3 mm, because the limit is compared with the
    // peak, the square root of 2 times that figure.
    return Command{"optimize",
        "--free FIELD[,FIELD...] --band F1:F2 --out OUT.DAT (--target-file FILE | --target-level DB[:SLOPE] | "
        "--flattest [--slope S] | --max-spl --ripple R) [--data-file FILE] [--record N] "
        "[--bounds FIELD=LO:HI ...] [--max-length CM] [--max-mouth SQCM] [--min-throat SQCM] [--xmax MM] "
        "[--seed S] [--threads N] [--evaluations K] [--starts N] [--wavefront plane|isophase] "
        "[--masking on|off] [--library FILE] [--force]",
        "search the free fields of a design for the response asked for",
        "Changes the free fields of the record within their bounds, each candidate typed in and checked by the "
        "horn segment rules as an edit would be, to reach the objective over the band F1 to F2. Prints one line "
        "of JSON per improvement and a last one with the objective value and the free fields' texts, and writes "
        "the best design as record 2 of a new record file whose record 1 is the default record. The same inputs "
        "and seed give the same design whatever the number of threads. Interrupted (Ctrl+C, SIGTERM), it writes "
        "the best design so far, says so and exits with status 130 (143 for SIGTERM). Exit status 4: no candidate "
        "kept every limit (nothing is written).",
        {{"--free FIELD[,FIELD...]", "The fields to change, by caption (S2, L23, VRC, FLA, ...) or index."},
         {"--bounds FIELD=LO:HI", "The range of a free field (default: half to twice its value, within its range)."},
         {"--band F1:F2", "The band in Hz over which the response is judged."},
         {"--target-file FILE", "Follow the SPL column of a chart data file, its CSV or an FRD file."},
         {"--target-level DB[:SLOPE]", "Follow a level in dB at F1, with a slope in dB per octave."},
         {"--flattest [--slope S]", "The least deviation from a level of the design's own (sloped by S dB/oct)."},
         {"--max-spl --ripple R", "The most mean SPL whose ripple stays within R dB peak to peak."},
         {"--max-length CM", "The longest total axial length of the horn."},
         {"--max-mouth SQCM", "The largest mouth area."},
         {"--min-throat SQCM", "The smallest throat area."},
         {"--xmax MM",
          "The driver's peak excursion that the square root of 2 times the displacement may reach in the band; "
          "by default the Xmax the driver library knows for the record's driver, if any."},
         {"--seed S", "The seed of the search (default 1)."},
         {"--threads N", "Search on N threads (default 0: every core)."},
         {"--evaluations K", "The number of designs calculated."},
         {"--starts N", "The number of starts of the search."},
         kDataFile, kRecord, kWavefront, kMasking, kLibrary,
         {"--out OUT.DAT", "The record file written: a new one, never the --data-file, nor one open in Flarecal."},
         {"--force", "Replace OUT.DAT when it exists."}},
        RunOptimize};
}

// The first word after the command picks one of four actions, each with its own options, so these
// are explained in the description and only the shared --library is in the list. The same option
// can differ between actions: --format takes text for list but not for export.
Command DriversCommand()
{
    return Command{"drivers",
        "list|show|import|export [--library FILE] ...",
        "list, show, import and export the drivers of the driver library",
        "drivers list [--search TEXT] [--format text|csv|json] lists the drivers whose maker or model holds "
        "TEXT; drivers show MAKER/MODEL prints every parameter of one, derived ones included; drivers import "
        "FILE|- [--maker MAKER --model MODEL] adds the drivers of a CSV or JSON list, or one driver from a data "
        "sheet text, all or none; drivers export [--search TEXT] [--format csv|json] [--out FILE] writes them "
        "out.",
        {kLibrary},
        RunDrivers};
}

// Two limits are worked out at each frequency and the lower one counts: with 108 dB from excursion
// and 112 dB from heat, the result is 108 dB and the voltage that gives it. Both limits are driver
// data that come from the library unless typed, hence --library beside --xmax and --pe.
Command LimitsCommand()
{
    return Command{"limits",
        "[--data-file FILE|-] [--record N] [--wavefront plane|isophase] [--masking on|off] [--xmax MM] [--pe W] "
        "[--format text|csv] [--out FILE] [--driver MAKER/MODEL] [--library FILE] "
        "[--drivers N [--wiring parallel|series|isobaric]]",
        "the excursion and thermal limits of the design's driver",
        "Calculates the design and writes, for every frequency of the sweep, the SPL where the diaphragm's peak "
        "excursion reaches Xmax, the SPL where the voice coil takes its rated power Pe, the lower of the two and "
        "the input voltage that gives it, as Tools > Driver Limits shows them.",
        {{"--xmax MM", "Xmax (peak, one way); by default what the driver library knows of the driver."},
         {"--pe W", "The rated power; by default what the driver library knows of the driver."},
         {"--format text|csv", "A table for people (default) or CSV."},
         kDataFile, kRecord, kWavefront, kMasking, kOut, kDriver, kLibrary, kDrivers, kWiring},
        RunLimits};
}

// Refused samples are counted but not calculated, so the percentiles describe only the designs
// that passed the checks. The summary goes to standard error to keep the csv or json on standard
// output readable by other programs.
Command ToleranceCommand()
{
    // The same amount means different things by distribution: ±10 % uniform never leaves that
    // range, while ±10 % normal has a standard deviation of 5 % and can go beyond it. --within 1.5
    // without a goal file allows a ripple of 3 dB, the full width of a band of 1.5 dB to either
    // side.
    return Command{"tolerance",
        "[--data-file FILE|-] [--record N] [--spread FIELD=AMOUNT ...] [--samples N] [--seed S] [--threads N] "
        "[--goal-file CHART] [--within DB --band F1:F2] [--format csv|json] [--out FILE|-] "
        "[--wavefront plane|isophase] [--masking on|off] [--driver MAKER/MODEL] [--library FILE] "
        "[--drivers N [--wiring parallel|series|isobaric]]",
        "how the response spreads with the driver's and the build's tolerances",
        "Calculates many samples of the design, each with its driver parameters and fields drawn within their "
        "spreads, typed in and checked by the range checks and the horn segment rules as an edit would be (a "
        "sample they refuse is counted, not calculated), and writes, for every frequency of the sweep, the "
        "median, the 5th and 95th percentiles and the extremes of SPL, Ze, Xd and the impedance phase beside the "
        "design's own curves. The same seed gives the same result whatever the number of threads.\n\n"
        "csv (the default) is that table; json has everything: the counts, the yield, the sensitivity table (dB "
        "of SPL per % of each spread, from central differences of 1 %, averaged over 10-100 Hz, 100 Hz-1 kHz, "
        "1-10 kHz and 10-20 kHz, largest first) and the bands. A summary (the counts, the yield and the spreads "
        "that matter most) goes to standard error.",
        {{"--spread FIELD=AMOUNT",
          "A spread, given as often as needed: FIELD is fs, Qes, Qms, Vas or a field by caption (SD, L23, S2, ...); "
          "AMOUNT is ±P% of the value, or ±A in the field's unit, optionally followed by ,normal (± AMOUNT is two "
          "standard deviations) or ,uniform (the default). Without any: fs and Qes ±15 %, Qms and Vas ±20 %, RE "
          "±5 %, BL ±10 %, LE ±15 %, every length of the horn ±0.1 cm and every area ±1 %."},
         {"--samples N", "The number of samples, 1 to 1000000 (default 1000)."},
         {"--seed S", "The seed of the samples (default 1)."},
         {"--goal-file CHART",
          "Judge each sample against the SPL column of a chart data file, its CSV or an FRD file: it meets the "
          "goal when it stays within --within dB of it over --band."},
         {"--within DB", "The goal's tolerance; without --goal-file, the goal is a ripple of at most 2 DB peak "
                         "to peak over --band."},
         {"--band F1:F2", "The band in Hz over which the goal is judged."},
         {"--format csv|json", "The band table (default) or everything as one JSON object."},
         {"--threads N", "Calculate on N threads (default 0: every core)."},
         kDataFile, kRecord, kWavefront, kMasking, kOut, kDriver, kLibrary, kDrivers, kWiring},
        RunTolerance};
}

}  // namespace

// The help lists the commands in this order.
const std::vector<Command> &Commands()
{
    // Built once, on the first call, and safely so even if several threads call at the same time.
    // A new command needs its builder added here; without that FindCommand() does not know it.
    static const std::vector<Command> commands{CalcCommand(),     ShowCommand(),    PlotCommand(),
                                               ExportCommand(),   BatchCommand(),   OptimizeCommand(),
                                               DriversCommand(),  LimitsCommand(),  ToleranceCommand()};
    return commands;
}

// Finds a row by its exact name, so "Calc" does not match "calc". The pointer leads into the
// static table, stays valid until the program ends and is not the caller's to delete.
const Command *FindCommand(std::string_view name)
{
    for (const Command &command : Commands()) {
        if (command.name == name) {
            return &command;
        }
    }
    // An unknown or empty name ends here, so the caller has to test the result before using it.
    return nullptr;
}

}  // namespace flarecal::cli
