// flarecal-cli drivers list|show|import|export: the driver library from the command line.

#include <iostream>
#include <sstream>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/driveroption.h"
#include "app/cli/output.h"
#include "drivers/exchange.h"
#include "drivers/report.h"
#include "drivers/resolve.h"
#include "model/fieldtext.h"

namespace flarecal::cli {
namespace {

// Printed when no subcommand or an unknown one is given. The options listed here have to agree
// with the sets of names RunDrivers builds.
constexpr const char *kDriversUsage =
    "usage: flarecal-cli drivers list   [--library FILE] [--search TEXT] [--format text|csv|json]\n"
    "       flarecal-cli drivers show   MAKER/MODEL [--library FILE]\n"
    "       flarecal-cli drivers import FILE|- [--library FILE] [--maker MAKER] [--model MODEL]\n"
    "       flarecal-cli drivers export [--library FILE] [--search TEXT] [--format csv|json] [--out FILE]\n";

// Returns the status from Tell, so that callers can report and leave in one statement.
int Fail(const std::string &message)
{
    return Tell("drivers", message);
}

// A value to four significant digits, for the tables people read.
std::string Short(const std::optional<double> &value) { return value ? ShortNumber(*value) : "-"; }

// Fills with spaces on the right: a text of 4 characters at width 9 gets 5 spaces. A text already
// as long as the width is returned uncut, with no gap after it, so callers choose widths that
// leave room.
std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

// The library the command reads, having said when it can only be read.
std::unique_ptr<DriverLibrary> OpenForReading(const Args &args, std::string &error)
{
    auto library = OpenLibrary(args, false, error);
    if (library && library->ReadOnly()) {
        // Goes to standard error, so that the notice does not mix with CSV or JSON on standard
        // output.
        std::cerr << "flarecal-cli drivers: " << library->ReadOnlyText() << '\n';
    }
    return library;
}

// Standard output or --out, written in blocks as the rows come: a list of a million drivers
// goes out in the memory of a few.
class Rows {
public:
    explicit Rows(Output output) : m_output(std::move(output)) { m_block.reserve(kBlock); }
    // Appends first and tests afterwards, so a block can exceed kBlock: with 65,000 bytes held, a
    // row of 1,000 makes 66,000, over the 65,536 limit, and all of it goes out at once. A failed
    // write is not reported here; it surfaces in Finish.
    void Write(std::string_view text)
    {
        m_block += text;
        if (m_block.size() >= kBlock) {
            Flush();
        }
    }
    // The status of the command: whether everything reached its place.
    int Finish()
    {
        // Sends the last block, which is usually shorter than kBlock. Commit is reached only if
        // every write succeeded, and it can set m_error itself, hence the second test below.
        Flush();
        if (m_error.empty()) {
            m_output.Commit(m_error);
        }
        return m_error.empty() ? kOk : Fail(m_error);
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    void Flush()
    {
        if (m_error.empty() && !m_block.empty()) {
            m_output.Write(m_block, m_error);
        }
        // Cleared even when an earlier failure stopped the writing, so that memory stays bounded
        // while rows keep arriving.
        m_block.clear();
    }
    Output m_output;
    std::string m_block;
    std::string m_error;  // the first failure; nothing more is written after it
};

// Gives nothing for any other word, "text" included, so callers check the format before they
// dereference the result.
std::optional<DriverListWriter::Format> ListFormat(const std::string &format)
{
    if (format == "csv") {
        return DriverListWriter::Format::Csv;
    }
    if (format == "json") {
        return DriverListWriter::Format::Json;
    }
    return std::nullopt;
}

// The CSV or JSON of the drivers `search` finds, streamed to `rows`.
int StreamList(const DriverLibrary &library, const std::string &search, DriverListWriter::Format format, Rows &rows)
{
    // The writer keeps a reference to `rows` through the lambda and passes its text on as drivers
    // are added. End has to come before Finish, so that whatever it still emits is in the block
    // when the last flush and the commit happen.
    DriverListWriter writer(format, [&rows](std::string_view text) { rows.Write(text); });
    library.ForEach(search, [&writer](const Driver &driver) { writer.Add(driver); });
    writer.End();
    return rows.Finish();
}

int List(const Args &args)
{
    std::string error;
    const auto library = OpenForReading(args, error);
    if (!library) {
        return Fail(error);
    }
    const std::string search = args.Get("search").value_or("");
    const std::string format = args.Get("format").value_or("text");
    // "text" is tested apart because ListFormat does not know it. Past this point any other format
    // is csv or json, which makes the dereference in the StreamList call valid.
    if (format != "text" && !ListFormat(format)) {
        return Fail("--format takes text, csv or json, not '" + format + "'");
    }
    // No file name is passed: unlike export, list has no --out.
    auto output = Output::Open(std::nullopt, error);
    if (!output) {
        return Fail(error);
    }
    Rows rows(std::move(*output));
    try {
        if (format != "text") {
            return StreamList(*library, search, *ListFormat(format), rows);
        }
        // Two passes over the query, so that nothing but the widest name is kept.
        std::size_t width = 12;
        // The width starts at 12 and grows to the longest name plus two spaces: a name of 20
        // characters makes the column 22 wide.
        library->ForEach(search, [&width](const Driver &d) { width = std::max(width, d.Name().size() + 2); });
        rows.Write(Padded("Driver", width) + "fs (Hz)  Qts      Vas (L)  Sd (cm2) Xmax (mm) Pe (W)\n");
        library->ForEach(search, [&](const Driver &d) {
            const ResolvedDriver r = Resolve(d);
            // The widths 9, 9, 9, 9 and 10 equal the lengths of the headings above with their
            // trailing spaces, so a column changed in one place must be changed in the other. Pe
            // comes last and needs no padding. A value that could not be resolved shows as "-".
            rows.Write(Padded(d.Name(), width) + Padded(Short(r.Value(Param::fs)), 9) +
                       Padded(Short(r.Value(Param::Qts)), 9) + Padded(Short(r.Value(Param::Vas)), 9) +
                       Padded(Short(r.Value(Param::Sd)), 9) + Padded(Short(r.Value(Param::Xmax)), 10) +
                       Short(r.Value(Param::Pe)) + "\n");
        });
        return rows.Finish();
    } catch (const std::exception &e) {
        // Leaves without Finish, so the output is not committed after a failed query.
        return Fail(e.what());
    }
}

int Show(const std::string &name, const Args &args)
{
    std::string error;
    const auto library = OpenForReading(args, error);
    if (!library) {
        return Fail(error);
    }
    const auto driver = library->FindNamed(name);
    if (!driver) {
        return Fail("the driver library has no driver " + name + " (MAKER/MODEL)");
    }
    std::cout << DriverDetails(*driver);
    // The stream converts to false once an insertion has failed, which turns a failed write into
    // an error status.
    return std::cout ? kOk : Fail("cannot write to standard output");
}

// Reads, parses and names the drivers before it opens the library. Since OpenLibrary is called
// with `create` here, that order keeps unusable input from leaving a new library behind.
int Import(const std::string &source, const Args &args)
{
    std::string readError;
    const auto read = source == "-" ? ReadDriverStream(std::cin, "Standard input", readError)
                                    : ReadDriverFile(source, readError);
    if (!read) {
        return Fail(readError);
    }
    const std::string &text = *read;
    ImportError importError;
    auto drivers = ParseDrivers(text, importError);
    if (!drivers) {
        return Fail((source == "-" ? std::string("standard input") : source) + ": " + importError.Text());
    }
    // The options override the names in the sheet, and value_or keeps the sheet's own where an
    // option is absent. They apply to the first driver, which is why the other kinds of file, able
    // to hold many, refuse them.
    if (GuessKind(text) == ExchangeKind::DataSheet) {
        Driver &driver = drivers->front();
        driver.maker = args.Get("maker").value_or(driver.maker);
        driver.model = args.Get("model").value_or(driver.model);
        if (driver.maker.empty() || driver.model.empty()) {
            return Fail("the data sheet names no maker or model: give them with --maker and --model");
        }
    } else if (args.Get("maker") || args.Get("model")) {
        return Fail("--maker and --model are for a data sheet; a CSV or JSON file names its drivers");
    }
    std::string error;
    const auto library = OpenLibrary(args, true, error);
    if (!library) {
        return Fail(error);
    }
    try {
        std::cout << ImportReport(library->Import(*drivers), library->File().string()) << '\n';
    } catch (const LibraryError &e) {
        return Fail(e.what());
    }
    return kOk;
}

int Export(const Args &args)
{
    std::string error;
    const auto library = OpenForReading(args, error);
    if (!library) {
        return Fail(error);
    }
    const std::string format = args.Get("format").value_or("csv");
    // Checked before the output is opened, so a wrong format does not touch --out. It also ensures
    // that ListFormat has a value below.
    if (format != "csv" && format != "json") {
        return Fail("--format takes csv or json, not '" + format + "'");
    }
    auto output = Output::Open(args.Get("out"), error);
    if (!output) {
        return Fail(error);
    }
    Rows rows(std::move(*output));
    try {
        return StreamList(*library, args.Get("search").value_or(""), *ListFormat(format), rows);
    } catch (const std::exception &e) {
        return Fail(e.what());  // a file of --out stays as it was
    }
}

}  // namespace

// Splits the words into subcommand, optional positional argument and options, then dispatches. The
// positional is looked for directly after the subcommand, ahead of the options.
int RunDrivers(const std::vector<std::string> &words)
{
    if (words.empty()) {
        std::cerr << kDriversUsage;
        return kUsage;
    }
    const std::string &command = words[0];
    std::vector<std::string> rest(words.begin() + 1, words.end());
    std::string positional;
    // rfind from position 0 matches just at the start, so this asks whether the word begins with
    // "--". A single "-", standard input for import, therefore passes as the positional.
    if ((command == "show" || command == "import") && !rest.empty() && rest[0].rfind("--", 0) != 0) {
        positional = rest[0];
        rest.erase(rest.begin());
    }
    // Each subcommand adds its own options to --library, and ParseArgs receives the resulting set.
    // An unknown subcommand is parsed too, with --library alone, and is refused at the end.
    std::set<std::string> names{"library"};
    if (command == "list" || command == "export") {
        names.insert({"search", "format"});
    }
    if (command == "export") {
        names.insert("out");
    }
    if (command == "import") {
        names.insert({"maker", "model"});
    }
    std::string error;
    const auto args = ParseArgs(rest, names, error);
    if (!args) {
        return UsageError("drivers", error);
    }
    if (command == "list") {
        return List(*args);
    }
    if (command == "export") {
        return Export(*args);
    }
    if (command == "show" || command == "import") {
        // Empty when nothing followed the subcommand or when an option came first, as in `show
        // --library FILE`.
        if (positional.empty()) {
            return Fail(command == "show" ? "show needs MAKER/MODEL" : "import needs a file, or - for standard input");
        }
        return command == "show" ? Show(positional, *args) : Import(positional, *args);
    }
    std::cerr << "flarecal-cli drivers: unknown command '" << command << "'\n" << kDriversUsage;
    return kUsage;
}

}  // namespace flarecal::cli
