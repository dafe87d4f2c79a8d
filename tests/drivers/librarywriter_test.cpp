// The driver library's writer thread: changes are written in order through its own connection,
// each outcome carries the library as the file holds it, a refused write says why, Cancel rolls
// an import back, and nothing posted is dropped when the writer goes.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "drivers/library.h"
#include "drivers/librarywriter.h"
#include "support/tempfolder.h"

namespace flarecal {
namespace {

using testsupport::TempFolder;

Driver Woofer(const std::string &model)
{
    Driver driver;
    driver.maker = "Acme";
    driver.model = model;
    driver.SetValue(Param::fs, "37.8");
    driver.SetValue(Param::Qts, "0.48");
    return driver;
}

std::vector<std::string> Models(const std::vector<Driver> &drivers)
{
    std::vector<std::string> models;
    for (const Driver &driver : drivers) {
        models.push_back(driver.model);
    }
    return models;
}

// The outcomes handed over by the writer's thread, waited for by the test's.
struct Outcomes {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<LibraryOutcome> list;

    LibraryWriter::Done Sink()
    {
        return [this](LibraryOutcome outcome) {
            const std::lock_guard lock(mutex);
            list.push_back(std::move(outcome));
            arrived.notify_all();
        };
    }
    void WaitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(30), [&] { return list.size() >= count; }));
    }
};

TEST(LibraryWriterTest, WritesInOrderAndTellsWhatTheFileHolds)
{
    TempFolder folder;
    const auto file = DriverLibrary::PathIn(folder.Path());
    DriverLibrary library(file);  // the window's own connection, which only reads
    const std::int64_t kept = library.Add(Woofer("K1"));
    Outcomes outcomes;
    LibraryWriter writer(file, outcomes.Sink());
    writer.Post(LibraryChange::Adding(Woofer("W10")));
    writer.Post(LibraryChange::Adding(Woofer("w10")));  // the same maker and model: refused
    Driver renamed = *library.Get(kept);
    renamed.model = "K2";
    writer.Post(LibraryChange::Updating(renamed));
    writer.Post(LibraryChange::Importing({Woofer("I1"), Woofer("W10")}));
    outcomes.WaitFor(4);
    EXPECT_EQ(writer.Pending(), 0);
    ASSERT_EQ(outcomes.list.size(), 4u);
    EXPECT_TRUE(outcomes.list[0].Written());
    EXPECT_GT(outcomes.list[0].id, 0);
    EXPECT_EQ(outcomes.list[1].error, "The library already holds Acme/w10.");
    EXPECT_TRUE(outcomes.list[2].Written());
    EXPECT_EQ(outcomes.list[3].summary.added, 1);
    EXPECT_EQ(outcomes.list[3].summary.replaced, 1);
    // The last outcome carries the file's drivers, and the window's connection sees the same.
    const LibraryOutcome &last = outcomes.list[3];
    ASSERT_TRUE(last.drivers.has_value());
    EXPECT_EQ(Models(*last.drivers), (std::vector<std::string>{"I1", "K2", "W10"}));
    EXPECT_EQ(Models(library.List()), Models(*last.drivers));

    writer.Post(LibraryChange::Removing(*library.Find("Acme", "K2")));
    outcomes.WaitFor(5);
    EXPECT_EQ(Models(*outcomes.list[4].drivers), (std::vector<std::string>{"I1", "W10"}));
}

TEST(LibraryWriterTest, CancelledImportLeavesTheLibraryAsItWas)
{
    TempFolder folder;
    const auto file = DriverLibrary::PathIn(folder.Path());
    { DriverLibrary(file).Add(Woofer("Before")); }
    std::vector<Driver> batch;
    for (int i = 0; i < 300; ++i) {
        batch.push_back(Woofer("N" + std::to_string(i)));
    }
    Outcomes outcomes;
    std::vector<std::pair<int, int>> seen;  // written, total
    int checked = 0;
    LibraryWriter *self = nullptr;
    LibraryWriter writer(file, outcomes.Sink(), [&](int done, int total, bool writing) {
        if (!writing) {
            checked = done;  // every driver is checked before the first is written
            return;
        }
        seen.emplace_back(done, total);
        if (done == 100) {
            self->CancelImports();  // as the window's Cancel, in the middle of the import
        }
    });
    self = &writer;
    writer.Post(LibraryChange::Importing(batch));
    outcomes.WaitFor(1);
    EXPECT_TRUE(outcomes.list[0].cancelled);
    EXPECT_FALSE(outcomes.list[0].Written());
    EXPECT_EQ(seen.back(), std::make_pair(100, 300));
    EXPECT_EQ(checked, 300);
    EXPECT_EQ(Models(*outcomes.list[0].drivers), std::vector<std::string>{"Before"});

    // A cancel stops only what was posted before it.
    writer.Post(LibraryChange::Importing({Woofer("After")}));
    outcomes.WaitFor(2);
    EXPECT_TRUE(outcomes.list[1].Written());
    EXPECT_EQ(Models(*outcomes.list[1].drivers), (std::vector<std::string>{"After", "Before"}));
}

TEST(LibraryWriterTest, NothingPostedIsDroppedWhenTheWriterGoes)
{
    TempFolder folder;
    const auto file = DriverLibrary::PathIn(folder.Path());
    { DriverLibrary library(file); }
    {
        LibraryWriter writer(file, [](LibraryOutcome) {});
        for (const char *model : {"A", "B", "C"}) {
            writer.Post(LibraryChange::Adding(Woofer(model)));
        }
    }
    EXPECT_EQ(Models(DriverLibrary(file).List()), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(LibraryWriterTest, UnusableFileIsToldForEveryChange)
{
    TempFolder folder;
    const auto file = DriverLibrary::PathIn(folder.Path());
    std::filesystem::create_directory(file);  // a folder where the file should be
    Outcomes outcomes;
    LibraryWriter writer(file, outcomes.Sink());
    writer.Post(LibraryChange::Adding(Woofer("A")));
    writer.Post(LibraryChange::Importing({Woofer("B")}));
    outcomes.WaitFor(2);
    for (const LibraryOutcome &outcome : outcomes.list) {
        EXPECT_NE(outcome.error.find("is not a file"), std::string::npos) << outcome.error;
        EXPECT_FALSE(outcome.drivers.has_value());
    }
}

TEST(LibraryWriterTest, WritingLineSaysWhatIsWritten)
{
    const struct {
        LibraryChange change;
        int waiting;
        bool closing;
        const char *text;
    } cases[] = {
        {LibraryChange::Adding(Woofer("W10")), 0, false, "Storing Acme/W10..."},
        {LibraryChange::Removing(Woofer("W10")), 1, false, "Deleting Acme/W10... (1 more change waiting)"},
        {LibraryChange::Importing(std::vector<Driver>(1000, Woofer("X"))), 0, true,
         "Importing 1000 drivers... The window closes when the library has stored it."},
        {LibraryChange::Updating(Woofer("W10")), 2, true,
         "Storing Acme/W10... (2 more changes waiting) The window closes when the library has stored them."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WritingText(c.change.Doing(), c.waiting, c.closing), c.text);
    }
    EXPECT_EQ(ImportProgressText(1200, 3000, false), "1200 of 3000 checked");
    EXPECT_EQ(ImportProgressText(300, 3000, true), "300 of 3000 written");
}

}  // namespace
}  // namespace flarecal
