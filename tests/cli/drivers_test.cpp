// flarecal-cli drivers, calc --driver and limits, run as a user runs them.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "cli/cliharness.h"
#include "drivers/resolve.h"
#include "records/record.h"
#include "support/tempfolder.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

using testing::RunCli;

// Runs the drivers, calc and limits commands against a driver library in a scratch folder and
// compares exit status, output and messages. The fixture's constructor imports this CSV through
// the program itself, so each test starts from the same two drivers. Imports meant to fail are
// followed by an export that must still equal this text. It therefore has to stay in the exact
// form export writes: the column order, the empty Qts, and quotes only round the note with a comma
// in it.
const std::string kCsv =
    "maker,model,fs (Hz),Qts,Qes,Qms,Vas (L),Sd (cm2),Re (ohm),Le (mH),Bl (T.m),Mms (g),Mmd (g),Cms (mm/N),"
    "Rms (N.s/m),Xmax (mm),Xmech (mm),Pe (W),notes\n"
    "Harbor,HB12-200,42,,0.38,6.1,75,522,6.2,1.1,,,,,,5,10,200,12 in\n"
    "Northwind,NW15-400,35,,0.32,5.2,180,855,5.6,1.6,,,,,,7.5,15,400,\"15 in, for bass horns\"\n";

class DriversCliTest : public ::testing::Test {
protected:
    // The checks here are EXPECT because gtest's ASSERT macros return from the function, which a
    // constructor does not allow. A failed import is thus reported, but the test body still runs.
    DriversCliTest()
    {
        // The unnamed stream is closed at the end of the statement, so the whole text is on disk
        // before the program opens it.
        std::ofstream(folder / "drivers.csv") << kCsv;
        const auto run = RunCli("drivers", {"import", (folder / "drivers.csv").string(), "--library", Library()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "2 drivers imported into " + Library() + ".\n");
    }
    // RunCli deletes its data folder after each run, so a library has to live here and be named
    // with --library to last from one run to the next.
    std::string Library() const { return (folder / "DRIVERS.DB").string(); }

    testsupport::TempFolder folder;
};

TEST_F(DriversCliTest, ExportGivesBackTheImport)
{
    const auto run = RunCli("drivers", {"export", "--library", Library()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kCsv);
    // The search word is lower case and a part of the maker only: it must match Northwind and
    // leave Harbor out.
    const auto list = RunCli("drivers", {"list", "--library", Library(), "--search", "north"});
    // Qts is empty in the CSV, yet listed: 0.32 x 5.2 / (0.32 + 5.2) = 0.3014.
    EXPECT_EQ(list.out, "Driver              fs (Hz)  Qts      Vas (L)  Sd (cm2) Xmax (mm) Pe (W)\n"
                        "Northwind/NW15-400  35       0.3014   180      855      7.5       400\n");
}

TEST_F(DriversCliTest, CalcWithALibraryDriverIsTheRecordWithItsFields)
{
    // The default record with the driver's fields, as Use Driver would put them.
    Driver driver;
    // These values repeat the Northwind row of kCsv and must change with it.
    driver.maker = "Northwind";
    driver.model = "NW15-400";
    for (const auto &[p, v] : std::initializer_list<std::pair<Param, const char *>>{
             {Param::fs, "35"}, {Param::Qes, "0.32"}, {Param::Qms, "5.2"}, {Param::Vas, "180"},
             {Param::Sd, "855"}, {Param::Re, "5.6"}, {Param::Le, "1.6"}}) {
        driver.SetValue(p, v);
    }
    std::string error;
    const auto fields = FieldsFor(driver, Air{}, error);
    // ASSERT, because fields is dereferenced below.
    ASSERT_TRUE(fields) << error;
    FieldSet design = DefaultRecord();
    // texts and kIndices run in parallel: text i belongs in the record field kIndices[i].
    for (std::size_t i = 0; i < fields->texts.size(); ++i) {
        design.SetText(DriverFields::kIndices[i], fields->texts[i]);
    }
    const auto record = EncodeRecord(RecordFromFields(design, ' '));
    std::ofstream(folder / "one.dat", std::ios::binary).write(record.data(), record.size());

    const auto withDriver = RunCli("calc", {"--driver", "Northwind/NW15-400", "--library", Library()});
    const auto withFields = RunCli("calc", {"--data-file", (folder / "one.dat").string()});
    ASSERT_EQ(withDriver.status, 0) << withDriver.err;
    EXPECT_EQ(withDriver.out, withFields.out);
    // Guards against a false match: if both runs ignored the driver, they would agree with each
    // other but also with the plain default record.
    EXPECT_NE(withDriver.out, RunCli("calc", {}).out);

    const auto unknown = RunCli("calc", {"--driver", "Northwind/NW18", "--library", Library()});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "flarecal-cli calc: the driver library has no driver Northwind/NW18 (MAKER/MODEL)\n");
}

TEST_F(DriversCliTest, ADriverWithoutLeIsCalculatedWithTheLeastLe)
{
    // The header names only some of the columns, and Le is not among them. The import adds to the
    // library the fixture filled.
    std::ofstream(folder / "nole.csv") << "maker,model,fs (Hz),Qes,Qms,Vas (L),Sd (cm2),Re (ohm)\nBare,B10,35,0.32,5.2,180,855,5.6\n";
    ASSERT_EQ(RunCli("drivers", {"import", (folder / "nole.csv").string(), "--library", Library()}).status, 0);
    const auto run = RunCli("calc", {"--driver", "Bare/B10", "--library", Library()});
    EXPECT_EQ(run.status, 0) << run.err;
    // A notice, not a failure: the status stays 0. Only a part is looked for, since calc also
    // reports the default wavefront and masking on standard error when there is no settings file.
    EXPECT_NE(run.err.find("do not give Le: LE is taken as 0.01"), std::string::npos) << run.err;
}

TEST_F(DriversCliTest, LimitsTakeXmaxAndPeFromTheLibrary)
{
    const auto run = RunCli("limits", {"--driver", "Harbor/HB12-200", "--library", Library(), "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "f (Hz),SPL (dB),Xd (mm rms),Excursion SPL (dB),Excursion VIN (V),Thermal SPL (dB),Thermal VIN (V),"
              "Max SPL (dB),Max VIN (V),Limit");
    EXPECT_NE(run.out.find(",35.213634,"), std::string::npos);  // sqrt(200 W x 6.2 ohm) = 35.213634 V
    // --pe takes precedence over the library's 200 W: sqrt(100 W x 6.2 ohm) = 24.90 V.
    const auto text = RunCli("limits", {"--driver", "Harbor/HB12-200", "--library", Library(), "--pe", "100"});
    EXPECT_EQ(text.out.substr(0, text.out.find('\n')), "The thermal limit is 24.90 V: Pe 100.0 W into RE 6.20 ohms.");

    // No --driver, --xmax or --pe is given, so nothing supplies a limit for the default design.
    const auto none = RunCli("limits", {"--library", Library(), "--masking", "on"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "flarecal-cli limits: neither Xmax nor Pe of the driver is known: give --xmax MM and --pe W, "
                        "or store them in the driver library\n");
}

TEST_F(DriversCliTest, AMalformedImportNamesTheLineAndImportsNothing)
{
    std::ofstream(folder / "bad.csv") << "maker,model,fs (Hz)\nA,B,40\nA,C,forty\n";
    const auto run = RunCli("drivers", {"import", (folder / "bad.csv").string(), "--library", Library()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "flarecal-cli drivers: " + (folder / "bad.csv").string() + ": Line 3: fs 'forty' is not a number.\n");
    EXPECT_EQ(RunCli("drivers", {"export", "--library", Library()}).out, kCsv);
}

// A folder aborted the program (exit 134) and /dev/zero read until memory ran out.
TEST_F(DriversCliTest, AnImportReadsRegularFilesOnly)
{
    // The harness runs the program under timeout, so an endless read of /dev/zero would end with
    // status 124 instead of the 1 expected here.
    for (const std::string &source : {folder.Path().string(), std::string("/dev/zero")}) {
        const auto run = RunCli("drivers", {"import", source, "--library", Library()});
        EXPECT_EQ(run.status, 1) << source;
        // The text stops at "it is a" because the kind of file named next differs between the two
        // sources.
        EXPECT_NE(run.err.find("The driver file " + source + " cannot be read: it is a"), std::string::npos) << run.err;
    }
    EXPECT_EQ(RunCli("drivers", {"export", "--library", Library()}).out, kCsv);
}

// Another program's write lock made list and calc --driver fail after 5 s, and a library that
// cannot be written could not even be listed ("attempt to write a readonly database").
TEST_F(DriversCliTest, ALockedOrReadOnlyLibraryIsStillRead)
{
    const std::string listed = RunCli("drivers", {"list", "--library", Library()}).out;
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(Library().c_str(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once. The DELETE is never committed, so readers must
    // still see both drivers.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; DELETE FROM drivers;", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto locked = RunCli("drivers", {"list", "--library", Library()});
    EXPECT_EQ(locked.status, 0) << locked.err;
    EXPECT_EQ(locked.out, listed);
    const auto calc = RunCli("calc", {"--driver", "Harbor/HB12-200", "--library", Library()});
    EXPECT_EQ(calc.status, 0) << calc.err;
    // Closing the connection rolls the open transaction back, so the drivers are still there for
    // the read-only part.
    sqlite3_close(writer);

    ::chmod(folder.Path().c_str(), 0555);
    // Root writes whatever the permissions say: the program then runs as nobody.
    const std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups env " : "";
    // The setup text ends in "env " so that the FLARECAL_HOME=... the harness puts after it is
    // taken as a variable and not as a program name. The test folder doubles as data folder: with
    // mode 0555 the user nobody can enter it, unlike the harness's own folder, which mkdtemp makes
    // with mode 0700.
    const auto run = [&](const std::string &words) {
        return testing::RunCliWith(words + " --library " + testing::ShellQuote(Library()), folder.Path(), as);
    };
    const std::string readOnly = "flarecal-cli drivers: The driver library " + Library() +
                                 " is read-only: its drivers can be used, but changes can't be saved.\n";
    const auto list = run("drivers list");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, listed);
    EXPECT_EQ(list.err, readOnly);
    const auto import = run("drivers import " + testing::ShellQuote((folder / "drivers.csv").string()));
    EXPECT_EQ(import.status, 1);
    // The same message as for list, but here it is the reason for failing, as an import has to
    // write.
    EXPECT_EQ(import.err, readOnly);
    EXPECT_EQ(run("calc --driver Harbor/HB12-200").status, 0);
    ::chmod(folder.Path().c_str(), 0700);
}

}  // namespace
}  // namespace flarecal
