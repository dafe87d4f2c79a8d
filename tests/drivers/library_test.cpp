// The SQLite driver library: what it keeps, how it refuses files that are not its own, how an
// older schema is brought up to date, and that an import is all or nothing, even when killed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "drivers/exchange.h"
#include "drivers/library.h"
#include "drivers/report.h"
#include "drivers/resolve.h"
#include "support/childprocess.h"
#include "support/tempfolder.h"

namespace flarecal {
namespace {

using testsupport::TempFolder;

// Runs the driver library against real files, each test in a temporary folder of its own. Woofer
// supplies a small driver, Sql writes to a file behind the library's back, and Bytes takes a copy
// of a file to prove later that nothing touched it. Libraries are mostly opened in a scope of
// their own, so that closing and reopening shows what is really on disk. Other programs are played
// by a second connection or by a child process that is killed. Failures arrive as LibraryError,
// and the tests compare its complete sentence because that is what the user reads.
std::string Bytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The three values do not contradict each other, but they are too few for a full set of fields.
// Tests that call FieldsFor add the missing parameters and take Qts out again.
Driver Woofer(const std::string &model, const char *fs = "37.8")
{
    Driver driver;
    driver.maker = "Acme";
    driver.model = model;
    driver.SetValue(Param::fs, fs);
    driver.SetValue(Param::Qts, "0.48");
    driver.SetValue(Param::Xmax, "6.5");
    return driver;
}

// SQLite creates the file if it does not exist, so this can also build one from nothing. The
// ASSERT macros need a function returning void and leave only this function, so the calling test
// goes on after a failure.
void Sql(const std::filesystem::path &file, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(DriverLibraryTest, KeepsDriversAndSearchesThem)
{
    TempFolder folder;
    const auto file = DriverLibrary::PathIn(folder.Path());
    {
        // The library is closed at the end of this scope. What is read afterwards therefore comes
        // from the file and not from memory.
        DriverLibrary library(file);
        const auto id = library.Add(Woofer("W10"));
        library.Add(Woofer("T25"));
        EXPECT_THROW(library.Add(Woofer("w10")), LibraryError);  // maker and model without regard to case
        // This is a copy; the change to the notes reaches the library only through Update.
        auto changed = *library.Get(id);
        changed.notes = "paper cone";
        library.Update(changed);
    }
    DriverLibrary again(file);
    EXPECT_EQ(again.List().size(), 2u);
    // The search runs across maker and model joined by a blank: "acme w1" fits Acme W10 but not
    // Acme T25.
    ASSERT_EQ(again.List("acme w1").size(), 1u);
    EXPECT_EQ(again.List("acme w1")[0].notes, "paper cone");
    EXPECT_EQ(again.FindNamed("ACME/t25")->Value(Param::fs), "37.8");
    EXPECT_TRUE(again.List("50%").empty());
    again.Remove(again.FindNamed("Acme/T25")->id);
    EXPECT_EQ(again.List().size(), 1u);
}

TEST(DriverLibraryTest, CsvThroughTheLibraryIsLossless)
{
    const std::string csv = "maker,model,fs (Hz),Qts,Qes,Qms,Vas (L),Sd (cm2),Re (ohm),Le (mH),Bl (T.m),Mms (g),"
                            "Mmd (g),Cms (mm/N),Rms (N.s/m),Xmax (mm),Xmech (mm),Pe (W),notes\n"
                            "Acme,W10,37.80,,0.5065,10.648,15.23,346.36,7.22,1.20,25.92,198.151,,0.090,,6.5,12,150,"
                            "\"10 in, \"\"paper\"\"\"\n"
                            "Beta,8/A,55,0.35,,,,,,,,,,,,,,,\n";
    ImportError error;
    const auto drivers = ParseDriversCsv(csv, error);
    ASSERT_TRUE(drivers) << error.Text();
    TempFolder folder;
    DriverLibrary library(DriverLibrary::PathIn(folder.Path()));
    const ImportSummary summary = library.Import(*drivers);
    EXPECT_EQ(summary.added, 2);
    // Comparing the whole CSV text checks the order of List as well as the digits, the empty cells
    // and the quotes. The model "8/A" shows that a slash in a model survives.
    EXPECT_EQ(DriversCsv(library.List()), csv);
    // The same import again replaces, and adds nothing.
    EXPECT_EQ(library.Import(*drivers).replaced, 2);
    EXPECT_EQ(DriversCsv(library.List()), csv);
}

TEST(DriverLibraryTest, AnImportWithOneBadDriverImportsNothing)
{
    TempFolder folder;
    DriverLibrary library(DriverLibrary::PathIn(folder.Path()));
    // Mms 0.198151 kg and Cms 0.12e-3 m/N resonate at 1 / (2 pi sqrt(Mms Cms)), which is 32.64 Hz,
    // too far from the 37.8 Hz that Woofer sets.
    Driver broken = Woofer("B");
    broken.SetValue(Param::Mms, "198.151");
    broken.SetValue(Param::Cms, "0.12");  // resonates at 32.6 Hz, not 37.8
    try {
        // The good driver stands first, so an import that wrote drivers one by one and stopped at
        // the bad one would leave A behind.
        library.Import({Woofer("A"), broken});
        FAIL() << "the contradiction was imported";
    } catch (const LibraryError &e) {
        EXPECT_EQ(std::string(e.what()), "The parameters of Acme/B contradict each other:\nfs 37.8 Hz disagrees with "
                                         "Mms 198.151 g and Cms 0.12 mm/N, which give fs 32.64 Hz.");
    }
    // The same maker and model twice, without regard to case, among many.
    std::vector<Driver> batch;
    for (int i = 0; i < 2000; ++i) {
        batch.push_back(Woofer("N" + std::to_string(i)));
    }
    // This is N1500 again, differing only in case, at the end of a batch of 2001. The message is
    // to use the spelling of the later entry.
    batch.push_back(Woofer("n1500"));
    batch.back().maker = "ACME";
    try {
        library.Import(batch);
        FAIL() << "the driver given twice was imported";
    } catch (const LibraryError &e) {
        EXPECT_EQ(std::string(e.what()), "ACME/n1500 is there twice in what is imported.");
    }
    // Both refused imports held valid drivers, and none of them may have stayed.
    EXPECT_TRUE(library.List().empty());
}

// Files that are not a library of this program are refused with a message and left byte for byte.
TEST(DriverLibraryTest, RefusesFilesThatAreNotItsOwnAndLeavesThemAlone)
{
    struct Case {
        const char *name;
        // Builds the file at the given path before the library is opened on it.
        std::function<void(const std::filesystem::path &)> make;
        // The part of the message that differs between the cases; the text around it is the same
        // for all four.
        const char *why;
    };
    // The cases go from no database at all, through a database without this program's application
    // id, to one with the right id but schema 9, above the 2 that can be read. The last is a real
    // library with a page overwritten, so its beginning still looks right.
    const std::vector<Case> cases{
        {"text", [](const auto &f) { std::ofstream(f) << "maker,model\nAcme,W10\n"; }, "is damaged or is not a driver library"},
        {"foreign", [](const auto &f) { Sql(f, "CREATE TABLE t (x); INSERT INTO t VALUES (1);"); }, "belongs to another program"},
        {"newer", [](const auto &f) { Sql(f, "PRAGMA application_id = 1181500530; PRAGMA user_version = 9; CREATE TABLE t (x);"); },
         "was written by a newer Flarecal (schema 9, this one reads up to 2)"},
        {"damaged",
         [](const auto &f) {
             {
                 // The inner braces close the library before its bytes are overwritten. The 200
                 // drivers make the table large enough to have pages to damage.
                 std::vector<Driver> many;
                 for (int i = 0; i < 200; ++i) {
                     many.push_back(Woofer("W" + std::to_string(i)));
                 }
                 DriverLibrary(f).Import(many);
             }
             // Opening for both reading and writing keeps the content; opening for writing alone
             // would cut the file to nothing.
             std::fstream out(f, std::ios::in | std::ios::out | std::ios::binary);
             out.seekp(4096);  // the header of the drivers table's first page
             out << std::string(2000, '\x5a');
         },
         "is damaged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto file = DriverLibrary::PathIn(folder.Path());
        c.make(file);
        const std::string before = Bytes(file);
        try {
            // The constructor itself must refuse. A library that opened and failed at a later call
            // would count as an error here.
            DriverLibrary library(file);
            ADD_FAILURE() << "opened";
        } catch (const LibraryError &e) {
            EXPECT_EQ(std::string(e.what()), "The driver library " + file.string() + " " + c.why +
                                                 ". It has been left as it is; Flarecal works on its records "
                                                 "without a driver library until the file is moved away.");
        }
        EXPECT_EQ(Bytes(file), before);
        // SQLite keeps its write-ahead log in a file of this name. One left beside a refused file
        // would show that the file had been opened for more than a look.
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    }
}

TEST(DriverLibraryTest, BringsTheFirstSchemaUpToDate)
{
    TempFolder folder;
    const auto file = DriverLibrary::PathIn(folder.Path());
    std::string columns;
    // The old table has one text column per parameter, such as p_fs. Building the names from
    // Params() keeps this schema in step with the parameter list.
    for (const ParamInfo &info : Params()) {
        columns += ", p_" + std::string(info.name) + " TEXT";
    }
    // The application id marks the file as the program's own, and user_version 1 is what makes the
    // library upgrade it on opening.
    const std::string v1 = "PRAGMA application_id = 1181500530; PRAGMA user_version = 1; "
                           "CREATE TABLE drivers (id INTEGER PRIMARY KEY, maker TEXT NOT NULL COLLATE NOCASE, "
                           "model TEXT NOT NULL COLLATE NOCASE, notes TEXT NOT NULL DEFAULT ''" +
                           columns + ", UNIQUE (maker, model)); INSERT INTO drivers (maker, model, p_fs) VALUES ('Old', 'One', '40');";
    Sql(file, v1.c_str());
    DriverLibrary library(file);
    EXPECT_EQ(library.FindNamed("Old/One")->Value(Param::fs), "40");
    // Version 2 remembers the limits of a driver that is only in a record.
    DriverFields fields{{"  855.30", "3.31E-04", "   83.40", "    7.10", "   15.90", "    3.00", "    1.00"}, {}};
    library.RememberLimits(fields, Air{}, {"4", "100"});
    EXPECT_EQ(library.LimitsFor(fields, Air{}).xmax, "4");
}

// An empty entry removes a remembered or a library driver's value, once the user agreed.
TEST(DriverLibraryTest, RememberingEmptyLimitsRemovesThem)
{
    TempFolder folder;
    DriverLibrary library(DriverLibrary::PathIn(folder.Path()));
    Driver woofer = Woofer("W12");
    for (const auto &[p, v] : {std::pair{Param::Qes, "0.32"}, {Param::Qms, "5.2"}, {Param::Vas, "180"},
                               {Param::Sd, "855"}, {Param::Re, "5.6"}, {Param::Le, "1.6"}}) {
        woofer.SetValue(p, v);
    }
    // Qts must go because Qes 0.32 and Qms 5.2 give 0.32 * 5.2 / 5.52, about 0.30, and Woofer's
    // 0.48 would contradict that.
    woofer.SetValue(Param::Qts, "");
    woofer.SetValue(Param::Pe, "200");
    library.Add(woofer);
    std::string error;
    const auto fields = FieldsFor(woofer, Air{}, error);
    ASSERT_TRUE(fields) << error;
    // These fields belong to the driver just added, so the limits go into its own entry: its Xmax
    // of 6.5 disappears and its Pe stays at 200.
    library.RememberLimits(*fields, Air{}, {"", "200"});
    EXPECT_EQ(library.FindNamed("Acme/W12")->Value(Param::Xmax), "");
    EXPECT_EQ(library.LimitsFor(*fields, Air{}).pe, "200");

    DriverFields other{{"  855.30", "3.31E-04", "   83.40", "    7.10", "   15.90", "    3.00", "    1.00"}, {}};
    library.RememberLimits(other, Air{}, {"4", "100"});
    // The second call repeats Pe and leaves Xmax empty. The 4 of the first call must not remain as
    // if an empty entry meant no change.
    library.RememberLimits(other, Air{}, {"", "100"});
    EXPECT_EQ(library.LimitsFor(other, Air{}).xmax, "");
}

// The record's driver is looked up once and kept until the library changes, here or elsewhere.
TEST(DriverLibraryTest, TheKeptMatchFollowsEveryWrite)
{
    TempFolder folder;
    const auto file = DriverLibrary::PathIn(folder.Path());
    DriverLibrary library(file);
    Driver woofer = Woofer("W12");
    for (const auto &[p, v] : {std::pair{Param::Qes, "0.32"}, {Param::Qms, "5.2"}, {Param::Vas, "180"},
                               {Param::Sd, "855"}, {Param::Re, "5.6"}, {Param::Le, "1.6"}}) {
        woofer.SetValue(p, v);
    }
    woofer.SetValue(Param::Qts, "");
    std::string error;
    const auto fields = FieldsFor(woofer, Air{}, error);
    ASSERT_TRUE(fields) << error;
    // This miss is a result that may be kept as well. It must be dropped by the Add that follows,
    // or the new driver would not be found.
    EXPECT_FALSE(library.Matching(*fields, Air{}));
    const std::int64_t id = library.Add(woofer);
    EXPECT_EQ(library.Matching(*fields, Air{})->model, "W12") << "our own write";
    // Add Current Driver offered the record's driver a second time.
    EXPECT_EQ(AlreadyInLibrary(library, *fields, Air{}), "The record's driver is already in the driver library as Acme/W12.");
    // The same fields stand for another driver in other air, so a kept match counts only for the
    // air it was looked up with.
    EXPECT_FALSE(library.Matching(*fields, Air{34300, 0.001205})) << "other air, other fields";
    {
        DriverLibrary other(file);  // another program
        // The removal goes through another connection. The first library is not told of it and has
        // to notice that the file has changed.
        other.Remove(id);
    }
    EXPECT_FALSE(library.Matching(*fields, Air{})) << "another program's write";
    EXPECT_FALSE(AlreadyInLibrary(library, *fields, Air{}));
}

// Another program's write lock (a sqlite3 shell in a transaction) keeps no reader out.
TEST(DriverLibraryTest, AnotherProgramsWriteLockKeepsNoReaderOut)
{
    TempFolder folder;
    const auto file = DriverLibrary::PathIn(folder.Path());
    { DriverLibrary(file).Add(Woofer("W10")); }
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the insert stays uncommitted. The reader
    // below must therefore see one driver and not two.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO drivers (maker, model) VALUES ('Other', 'Pending');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    try {
        DriverLibrary library(file);
        ASSERT_EQ(library.List().size(), 1u);
        EXPECT_EQ(library.FindNamed("Acme/W10")->Value(Param::fs), "37.8");
        // A lock held by someone else passes. It must not be mistaken for a lack of the right to
        // write, which would make the library refuse changes.
        EXPECT_FALSE(library.ReadOnly());
    } catch (const LibraryError &e) {
        ADD_FAILURE() << e.what();
    }
    // Closing the connection with its transaction still open rolls it back, so 'Pending' is never
    // stored.
    sqlite3_close(writer);
}

// A library that must be brought up to date while another program holds the lock is busy, and
// opens as soon as the lock is gone.
TEST(DriverLibraryTest, ALockAtTheStartIsBusyUntilItIsGone)
{
    TempFolder folder;
    const auto file = DriverLibrary::PathIn(folder.Path());
    std::string columns;
    for (const ParamInfo &info : Params()) {
        columns += ", p_" + std::string(info.name) + " TEXT";
    }
    // Schema 1 matters here: an up-to-date library could be opened for reading under the lock, but
    // the upgrade has to write.
    Sql(file, ("PRAGMA application_id = 1181500530; PRAGMA user_version = 1; CREATE TABLE drivers (id INTEGER PRIMARY "
               "KEY, maker TEXT NOT NULL COLLATE NOCASE, model TEXT NOT NULL COLLATE NOCASE, notes TEXT NOT NULL "
               "DEFAULT ''" + columns + ", UNIQUE (maker, model)); INSERT INTO drivers (maker, model) VALUES ('Old', 'One');")
                  .c_str());
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        DriverLibrary library(file);
        ADD_FAILURE() << "opened under the lock";
    } catch (const LibraryError &e) {
        // Busy() tells a condition that passes by itself from the refusals that last until the
        // file is moved away.
        EXPECT_TRUE(e.Busy());
        EXPECT_EQ(std::string(e.what()), "The driver library " + file.string() +
                                             " cannot be opened: another program is writing to it for now. Try "
                                             "again when it has finished.");
    }
    sqlite3_close(writer);
    // With the lock gone, the same file opens and is upgraded, and its old driver is still there.
    EXPECT_TRUE(DriverLibrary(file).FindNamed("Old/One"));
}

// A library this user cannot write (the file, or the folder it is in) is read and used, and every
// change is refused with the same sentence, leaving the file as it was.
TEST(DriverLibraryTest, AReadOnlyLibraryIsUsedAndRefusesChanges)
{
    using testsupport::ReadOnlyFile;
    using testsupport::ReadOnlyFolder;
    for (const bool wholeFolder : {false, true}) {
        SCOPED_TRACE(wholeFolder ? "folder" : "file");
        TempFolder folder;
        const auto file = DriverLibrary::PathIn(folder.Path());
        Driver woofer = Woofer("W12");
        for (const auto &[p, v] : {std::pair{Param::Qes, "0.32"}, {Param::Qms, "5.2"}, {Param::Vas, "180"},
                                   {Param::Sd, "855"}, {Param::Re, "5.6"}, {Param::Le, "1.6"}}) {
            woofer.SetValue(p, v);
        }
        woofer.SetValue(Param::Qts, "");
        std::string error;
        const auto fields = FieldsFor(woofer, Air{}, error);
        ASSERT_TRUE(fields) << error;
        DriverFields other{{"  855.30", "3.31E-04", "   83.40", "    7.10", "   15.90", "    3.00", "    1.00"}, {}};
        {
            // The library is created and filled while the rights are still there, and closed
            // before they are taken away.
            DriverLibrary library(file);
            library.Add(woofer);
            library.RememberLimits(other, Air{}, {"4", "100"});
        }
        const std::string before = Bytes(file);
        // The optionals let one of the two guards be made in a round and live until its end.
        // Declared after the folder, they are destroyed before it.
        std::optional<ReadOnlyFile> readOnlyFile;
        std::optional<ReadOnlyFolder> readOnlyFolder;
        // The two emplace calls return references to different types, so both are cast to void to
        // fit one conditional expression.
        wholeFolder ? (void)readOnlyFolder.emplace(folder.Path()) : (void)readOnlyFile.emplace(file);
        // Root is not held back by the permission bits, so the refusals could not be tested.
        // GTEST_SKIP leaves the whole test and not just this round.
        if (::geteuid() == 0) {
            GTEST_SKIP() << "root cannot give up its rights here";
        }
        const std::string refusal =
            "The driver library " + file.string() + " is read-only: its drivers can be used, but changes can't be saved.";
        try {
            DriverLibrary library(file);
            EXPECT_TRUE(library.ReadOnly());
            EXPECT_EQ(library.ReadOnlyText(), refusal);
            ASSERT_EQ(library.List().size(), 1u);
            EXPECT_EQ(library.Matching(*fields, Air{})->model, "W12");
            EXPECT_EQ(library.LimitsFor(other, Air{}).xmax, "4");
            // Each change is wrapped in a function so that the loop can run it in a try block of
            // its own. Update and Remove first look the driver up, which is reading and must work;
            // the refusal has to come from the change.
            const std::vector<std::pair<const char *, std::function<void()>>> changes{
                {"add", [&] { library.Add(Woofer("New")); }},
                {"update", [&] { library.Update(*library.FindNamed("Acme/W12")); }},
                {"remove", [&] { library.Remove(library.FindNamed("Acme/W12")->id); }},
                {"import", [&] { library.Import({Woofer("New")}); }},
                {"limits", [&] { library.RememberLimits(other, Air{}, {"5", "100"}); }},
            };
            for (const auto &[name, change] : changes) {
                try {
                    change();
                    ADD_FAILURE() << name << " was done";
                } catch (const LibraryError &e) {
                    EXPECT_EQ(std::string(e.what()), refusal) << name;
                }
            }
        } catch (const LibraryError &e) {
            // Reached when opening or reading fails, as the refusals expected from the changes are
            // caught inside the loop.
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(Bytes(file), before);
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    }
}

// A program killed with SIGKILL in the middle of an import leaves the library as it was or with
// every driver of the import.
TEST(DriverLibraryTest, KillDuringImportLeavesAllOrNothing)
{
    using namespace testsupport;
    TempFolder folder;
    const auto file = DriverLibrary::PathIn(folder.Path());
    { DriverLibrary(file).Add(Woofer("Before")); }
    std::vector<Driver> batch;
    for (int i = 0; i < 400; ++i) {
        batch.push_back(Woofer("N" + std::to_string(i)));
    }
    // The kills come after the first driver, in the middle, and after the last of the 400, when
    // everything is written but not yet committed.
    for (const int killAt : {1, 200, 400}) {
        SCOPED_TRACE(killAt);
        Channel ready;
        const pid_t child = Spawn([&] {
            ready.KeepWriteEnd();
            // The child opens the library itself, because an SQLite connection must not be carried
            // across a fork. The parent has none open at this point.
            DriverLibrary library(file);
            library.Import(batch, [&](int written) {
                if (written == killAt) {
                    ready.Send('k');
                    ::pause();  // killed here, with the transaction open
                }
                // Returning true lets the import go on to the next driver.
                return true;
            });
            // Sent only if the import ran to its end without reaching killAt. The parent expects
            // 'k', so this fails the test instead of passing a finished import off as an
            // interrupted one.
            ready.Send('d');
            return 0;
        });
        ready.KeepReadEnd();
        // Waiting for the byte puts the kill inside the transaction; without it the child might
        // not even have opened the file.
        ASSERT_EQ(ready.Receive(), 'k');
        ::kill(child, SIGKILL);
        // A child ended by a signal is reported as 128 plus the signal number, here 128 + 9 = 137.
        // Waiting also makes sure it is gone before the file is opened again.
        EXPECT_EQ(WaitFor(child), 128 + SIGKILL);
        DriverLibrary library(file);
        const auto drivers = library.List();
        ASSERT_EQ(drivers.size(), 1u);
        EXPECT_EQ(drivers[0].model, "Before");
    }
    // And one that commits before it is killed has all of them.
    Channel done;
    const pid_t child = Spawn([&] {
        done.KeepWriteEnd();
        DriverLibrary library(file);
        library.Import(batch);
        // Sent after Import has returned, so the parent kills a child whose drivers are already
        // committed.
        done.Send('d');
        ::pause();
        return 0;
    });
    done.KeepReadEnd();
    ASSERT_EQ(done.Receive(), 'd');
    ::kill(child, SIGKILL);
    WaitFor(child);
    // The 400 drivers of the batch and "Before" make 401, which also shows that the three killed
    // imports left nothing behind to clash with this one.
    EXPECT_EQ(DriverLibrary(file).List().size(), 401u);
}

}  // namespace
}  // namespace flarecal
