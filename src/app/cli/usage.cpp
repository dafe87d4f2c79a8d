/*
 * Turns the command table and a few fixed texts into help for the terminal and a manual page in
 * roff. Terminal text passes through Words and Wrap, which break it at a fixed width; manual text
 * passes through Roff, which escapes it and leaves the line breaking to the formatter. Paragraphs
 * and RoffParagraphs cut at the same "\n\n" mark, so one description serves both forms. The
 * functions keep no state and return their text, except UsageError, which reports on standard
 * error and returns an exit status.
 */
#include "app/cli/usage.h"

#include <iostream>
#include <vector>

#include "app/cli/args.h"
#include "app/cli/output.h"

namespace flarecal::cli {
namespace {

// Compared with byte counts, so a character of several bytes in UTF-8 would count as several
// columns.
constexpr std::size_t kWidth = 78;
constexpr std::string_view kProgram = "flarecal-cli";

constexpr std::string_view kAbout =
    "Calculates horn-loaded loudspeakers without a window: the designs of a record file, checked by the horn "
    "segment rules and calculated by the same code and to the same decimals as the desktop program, for "
    "scripting and batch work.";
constexpr std::string_view kDataFolder =
    "Without --data-file a command reads the record file FLARECAL.DAT of the data folder ($FLARECAL_HOME when "
    "set, otherwise Flarecal in $XDG_DATA_HOME or ~/.local/share) when there is one; otherwise it works on "
    "the built-in default record. Only 'drivers import' writes there: it adds to the driver library "
    "DRIVERS.DB, creating the folder, the library and its EXPORT folder when they are missing.\n\n"
    "The commands that calculate (calc, plot, batch, limits, optimize, tolerance) take the wavefront and the "
    "masking as the desktop program does: --wavefront and --masking when given, else the settings file "
    "FLARECAL.INI of the data folder (Tools > Options), and where it says to ask, or there is none, the "
    "question's default answer: a plane wavefront, resonances masked. They say on standard error which they "
    "took and why; the FRD and ZMA headings name it too.";
constexpr std::string_view kExitStatus =
    "Exit status: 0 done, 1 a bad argument or a file that cannot be read or written, 2 a calculation error "
    "(\"Invalid result.  Change input data.\", then why) or a fault of the horn segment rules (\"Invalid "
    "entry.  Change input data.\"), 3 a design that the horn segment rules refuse, 4 (optimize) no candidate "
    "kept every limit. batch returns 2 when a record's calculation failed or its rules met a fault, else 3 "
    "when the rules refused a record, unless --keep-going is given.";

// The words of `text`, or of a synopsis the bracketed groups, which stay on one line. A second
// blank between words (as after the full stop of "Invalid result.  Change input data.") is
// kept at the start of the next word.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    // Depth of open brackets; a blank ends a word at depth 0. Brackets must balance in every text
    // passed here: after an unmatched one the depth stays off 0 and the rest of the text becomes a
    // single word that can't be wrapped.
    int depth = 0;
    char previous = 0;
    for (const char c : text) {
        // In "result.  Change" the first blank ends "result." and the second is kept, giving "
        // Change". Wrap puts its own blank before it, which restores the two.
        const bool doubled = c == ' ' && previous == ' ';
        previous = c;
        if (c == ' ' && depth == 0 && !doubled) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
            continue;
        }
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        word += c;
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// `text` wrapped at kWidth columns: the first line after `first`, the others indented by
// `indent` blanks.
std::string Wrap(std::string_view text, std::string first, std::size_t indent)
{
    std::string out = first;
    std::size_t column = first.size();
    // True although `first` is already on the line: no blank is put after it, so `first` has to
    // bring its own blanks.
    bool lineEmpty = true;
    for (const std::string &word : Words(text)) {
        // The 1 is the blank before the word: at column 70 a word of 7 bytes ends at 78 and stays,
        // one of 8 moves down. A word too long for any line is written whole, as an empty line is
        // not broken again.
        if (!lineEmpty && column + 1 + word.size() > kWidth) {
            out += '\n' + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out + '\n';
}

// Paragraphs (separated by "\n\n") wrapped with `indent` blanks on every line.
std::string Paragraphs(std::string_view text, std::size_t indent)
{
    std::string out;
    while (!text.empty()) {
        // find gives npos for the last paragraph, which min turns into the length of the text. The
        // second min below keeps remove_prefix within the text, where going past the end is
        // undefined: with 10 characters left and no separator, end is 10 and 12 is cut back to 10,
        // which ends the loop.
        const std::size_t end = std::min(text.find("\n\n"), text.size());
        // Wrap has already ended the line, so one more line end makes the blank line between
        // paragraphs.
        if (!out.empty()) {
            out += '\n';
        }
        out += Wrap(text.substr(0, end), std::string(indent, ' '), indent);
        text.remove_prefix(std::min(end + 2, text.size()));
    }
    return out;
}

// roff text: backslashes and hyphens escaped, and a line that would begin with a control
// character protected.
std::string Roff(std::string_view text)
{
    // "\\&" prints nothing but keeps the dot or quote from being the first character of the line.
    // Only the start of `text` is checked, so a text with line ends inside gets no such protection
    // for its later lines.
    std::string out = text.starts_with('.') || text.starts_with('\'') ? "\\&" : "";
    for (const char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            // A bare hyphen may be typeset as a typographic one, which a shell doesn't take as an
            // option's dash.
            out += "\\-";
        } else {
            out += c;
        }
    }
    return out;
}

// Cuts as Paragraphs does, but .PP starts each paragraph and the text is not wrapped, since the
// formatter fills the lines itself.
std::string RoffParagraphs(std::string_view text)
{
    std::string out;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find("\n\n"), text.size());
        out += ".PP\n" + Roff(text.substr(0, end)) + "\n";
        text.remove_prefix(std::min(end + 2, text.size()));
    }
    return out;
}

}  // namespace

// The version is joined to its neighbours as adjacent literals, so FLARECAL_VERSION has to be a
// string literal.
std::string VersionText() { return std::string(kProgram) + " (Flarecal) " FLARECAL_VERSION "\n"; }

std::string GeneralHelp()
{
    std::string out = "usage: flarecal-cli COMMAND [OPTIONS]\n"
                      "       flarecal-cli COMMAND --help\n"
                      "       flarecal-cli --help | --version\n\n";
    out += Paragraphs(kAbout, 0) + "\nCommands:\n";
    for (const Command &command : Commands()) {
        const std::string name = "  " + std::string(command.name);
        // Pads the name to column 9, where the summary also starts: "  calc" has 6 characters and
        // gets 3 blanks. A name of 9 or more, such as "  optimize", gets one blank, and the test
        // also keeps the unsigned subtraction from wrapping round.
        out += Wrap(command.synopsis, name + std::string(name.size() < 9 ? 9 - name.size() : 1, ' '), 9);
        out += Wrap(command.summary, std::string(9, ' '), 9);
    }
    out += '\n' + Paragraphs(kDataFolder, 0) + '\n' + Paragraphs(kExitStatus, 0);
    out += "\n'flarecal-cli COMMAND --help' tells what a command's options do.\n";
    return out;
}

std::string CommandUsage(const Command &command)
{
    const std::string first = "usage: " + std::string(kProgram) + " " + std::string(command.name) + " ";
    // Later lines are indented to where the synopsis starts, for calc at column 25.
    return Wrap(command.synopsis, first, first.size());
}

std::string CommandHelp(const Command &command)
{
    std::string out = CommandUsage(command) + '\n' + Paragraphs(command.description, 0) + "\nOptions:\n";
    for (const OptionHelp &option : command.options) {
        out += "  " + std::string(option.option) + '\n' + Wrap(option.text, std::string(6, ' '), 6);
    }
    return out;
}

// The literals here are escaped by hand, while texts from the table and the constants go through
// Roff; passing a literal through it as well would escape its backslashes twice. Each request must
// begin its own line, so every piece ends with a line end.
std::string ManPage()
{
    std::string out = ".TH FLARECAL\\-CLI 1 \"\" \"Flarecal " FLARECAL_VERSION "\" \"User Commands\"\n";
    out += ".nh\n";  // an option name broken at a hyphen ("--li-brary") can't be copied
    out += ".SH NAME\nflarecal\\-cli \\- calculate horn\\-loaded loudspeakers from the command line\n";
    out += ".SH SYNOPSIS\n";
    for (const Command &command : Commands()) {
        // Without .br the formatter would run the synopses of successive commands together into
        // one filled paragraph.
        out += ".B flarecal\\-cli " + Roff(command.name) + "\n" + Roff(command.synopsis) + "\n.br\n";
    }
    out += ".B flarecal\\-cli\n\\fICOMMAND\\fR \\-\\-help | \\-\\-help | \\-\\-version\n";
    out += ".SH DESCRIPTION\n" + RoffParagraphs(kAbout) + RoffParagraphs(kDataFolder);
    out += ".SH COMMANDS\n";
    for (const Command &command : Commands()) {
        out += ".SS " + Roff(command.name) + "\n" + RoffParagraphs(command.description);
        for (const OptionHelp &option : command.options) {
            out += ".TP\n.B " + Roff(option.option) + "\n" + Roff(option.text) + "\n";
        }
    }
    out += ".SH OPTIONS\n.TP\n.B \\-\\-help\nThe usage of every command; after a command, what its options do.\n"
           ".TP\n.B \\-\\-version\nThe version.\n";
    out += ".SH EXIT STATUS\n" + RoffParagraphs(kExitStatus);
    out += ".SH ENVIRONMENT\n.TP\n.B FLARECAL_HOME\nThe data folder itself.\n"
           ".TP\n.B XDG_DATA_HOME\nWhen FLARECAL_HOME is not set, the data folder is Flarecal in it "
           "(in ~/.local/share without it).\n";
    // .nf stops the filling so that each example stays on its own line; .fi turns it on again for
    // what follows.
    out += ".SH EXAMPLES\n.nf\n"
           "flarecal\\-cli calc \\-\\-format frd \\-\\-out horn.frd\n"
           "flarecal\\-cli calc \\-\\-data\\-file designs.dat \\-\\-record 3 \\-\\-format zma \\-\\-out \\- | less\n"
           "flarecal\\-cli export \\-\\-horn \\-\\-format dxf \\-\\-out horn.dxf\n"
           "flarecal\\-cli batch \\-\\-shard 2/8 designs.dat > part2.jsonl\n"
           ".fi\n";
    out += ".SH SEE ALSO\n.BR flarecal (1)\n";
    return out;
}

// For a mistake in how a command was typed, as its usage follows the message. A name missing from
// the table gets the message alone. The returned status is meant to be handed on as the exit
// status.
int UsageError(std::string_view name, const std::string &message)
{
    Tell(name, message);
    if (const Command *command = FindCommand(name)) {
        std::cerr << CommandUsage(*command) << "Try 'flarecal-cli " << name << " --help' for what the options do.\n";
    }
    return kUsage;
}

}  // namespace flarecal::cli
