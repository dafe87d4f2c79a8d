// flarecal-cli: the headless front end over the Flarecal core, for scripting and for checking
// the numbers from outside.

#include <iostream>
#include <string>
#include <vector>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/output.h"
#include "app/cli/usage.h"
#include "io/fileio.h"

namespace {

// Looks for a help word anywhere before "--", so help is found even when the other words are
// wrong. After "--" words are plain arguments: in `calc -- --help` the last word does not ask for
// help.
bool AsksForHelp(const std::vector<std::string> &words)
{
    for (const std::string &word : words) {
        if (word == "--") {
            return false;
        }
        if (word == "--help" || word == "-h") {
            return true;
        }
    }
    return false;
}

int Print(const std::string &text) { return flarecal::cli::PrintOut("", text); }

}  // namespace

int main(int argc, char **argv)
{
    using namespace flarecal::cli;
    flarecal::fileio::RemoveTemporariesOnSignals();  // Ctrl+C leaves no half-written --out file
    // The words after the command: argv + 2 onward. Without a command the range starts and ends at
    // argv + 1, so it is empty.
    const std::vector<std::string> words(argv + (argc > 1 ? 2 : 1), argv + argc);
    const std::string word = argc > 1 ? argv[1] : "";
    if (word == "--help" || word == "-h" || word == "help") {
        // `help calc` shows that command's page and `help` alone the general one. An unknown name
        // is an error, so the general help then goes to standard error with a failing status.
        const Command *command = words.empty() ? nullptr : FindCommand(words.front());
        if (!words.empty() && !command) {
            std::cerr << "flarecal-cli: no command '" << words.front() << "'\n" << GeneralHelp();
            return kUsage;
        }
        return Print(command ? CommandHelp(*command) : GeneralHelp());
    }
    if (word == "--version") {
        return Print(VersionText());
    }
    if (word == "--manpage") {  // for scripts/make-manpage.sh, which writes man/flarecal-cli.1
        return Print(ManPage());
    }
    const Command *command = FindCommand(word);
    if (!command) {
        std::cerr << (word.empty() ? std::string("flarecal-cli: no command given")
                                   : "flarecal-cli: unknown command '" + word + "'")
                  << '\n'
                  << GeneralHelp();
        return kUsage;
    }
    // Tested before the command runs, so that help does not depend on its required options being
    // present.
    if (AsksForHelp(words)) {
        return Print(CommandHelp(*command));
    }
    return command->run(words);
}
