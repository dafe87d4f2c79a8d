// Record files far larger than memory should ever need: start-up counting, recovery and the
// compaction read them in blocks, so the memory they take stays a few blocks' worth whatever
// the size of the file. (Regression: a 2 GB file opened, but the compaction at the exit read
// it whole and the program ended with std::bad_alloc; the recovery read FLARECAL.BAK and
// FLARECAL.DAT whole the same way.) The files are sparse: they take no room on disk. A driver
// library's list is written out a driver at a time in the same way (regression: flarecal-cli
// drivers list held every driver of the library at once, 715 MB for a million).
//
// This test program counts the bytes that operator new hands out, to measure the peak. It is an
// executable of its own so that the other records tests keep the sanitizers' new/delete checks.

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "drivers/exchange.h"
#include "drivers/library.h"
#include "records/datadir.h"
#include "records/recordfile.h"
#include "support/tempfolder.h"

namespace {

std::atomic<long long> g_allocated{0};
std::atomic<long long> g_peak{0};

void *Allocate(std::size_t size)
{
    void *block = std::malloc(size == 0 ? 1 : size);
    if (block) {
        const long long now = g_allocated += static_cast<long long>(malloc_usable_size(block));
        for (long long peak = g_peak; now > peak && !g_peak.compare_exchange_weak(peak, now);) {
        }
    }
    return block;
}

void Free(void *block) noexcept
{
    if (block) {
        g_allocated -= static_cast<long long>(malloc_usable_size(block));
        std::free(block);
    }
}

}  // namespace

void *operator new(std::size_t size)
{
    if (void *block = Allocate(size)) {
        return block;
    }
    throw std::bad_alloc();
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void operator delete(void *block) noexcept { Free(block); }
void operator delete(void *block, std::size_t) noexcept { Free(block); }
void operator delete(void *block, const std::nothrow_t &) noexcept { Free(block); }

namespace flarecal {
namespace {

using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

constexpr std::uintmax_t kLarge = 46000 * kRecordSize;  // 16 MB of records of zero bytes, all live
constexpr long long kBound = 1 << 20;                   // a few blocks of 64 KiB
constexpr std::uintmax_t kLargeRecords = kLarge / kRecordSize;

/// The most memory that `work` held at once beyond what was held before it.
template <class Work>
long long PeakOf(Work work)
{
    const long long before = g_allocated;
    g_peak = before;
    work();
    return g_peak - before;
}

void MakeSparse(const std::filesystem::path &file, std::uintmax_t bytes)
{
    WriteBytes(file, "");
    std::filesystem::resize_file(file, bytes);
}

RecordBytes Zeros()
{
    RecordBytes record{};
    record.fill('\0');
    return record;
}

TEST(LargeRecordFile, IsCountedAndCompactedInBoundedMemory)
{
    TempFolder folder;
    MakeSparse(folder / kRecordFileName, kLarge);
    const long long peak = PeakOf([&] {
        RecordFile file = RecordFile::Open(folder.Path());
        EXPECT_EQ(file.LiveCount(), static_cast<int>(kLargeRecords));
        RecordBytes deleted = Zeros();
        deleted[kDeleteFlagOffset] = kDeletedFlag;
        file.Write(2, deleted);
        file.Compact();
    });
    EXPECT_LT(peak, kBound);
    EXPECT_EQ(std::filesystem::file_size(folder / kRecordFileName), (kLargeRecords - 1) * kRecordSize);
}

TEST(LargeRecordFile, IsRecoveredInBoundedMemory)
{
    struct Case {
        const char *name;
        std::string file;    // FLARECAL.DAT beside a large FLARECAL.BAK of zero records
        Recovery recovery;
        std::uintmax_t records;
    };
    const std::string zeros(3 * kRecordSize, '\0');
    RecordBytes other;
    other.fill('o');
    other[kDeleteFlagOffset] = ' ';
    const Case cases[] = {
        // The copy was cut short: the file is rebuilt from the backup.
        {"CopyCutShort", zeros.substr(0, 2 * kRecordSize + 100), Recovery::RestoredBackup, kLargeRecords},
        // The file was used afterwards: it keeps its records and gets those of the backup it lacks.
        {"FileUsedAfterwards", std::string(other.data(), other.size()), Recovery::MergedBackup, kLargeRecords + 1},
        {"FileHoldsEverything", std::string(other.data(), other.size()) + zeros.substr(0, kRecordSize), Recovery::None,
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        MakeSparse(folder / kBackupFileName, kLarge);
        WriteBytes(folder / kRecordFileName, c.file);
        Recovery recovered = Recovery::None;
        const long long peak = PeakOf([&] { recovered = RecordFile::Recover(folder.Path()); });
        EXPECT_LT(peak, kBound);
        EXPECT_EQ(recovered, c.recovery);
        EXPECT_EQ(std::filesystem::file_size(folder / kRecordFileName), c.records * kRecordSize);
        EXPECT_FALSE(std::filesystem::exists(folder / kBackupFileName));
    }
}

TEST(LargeDriverLibrary, IsListedInBoundedMemory)
{
    TempFolder folder;
    const auto file = DriverLibrary::PathIn(folder.Path());
    DriverLibrary library(file);
    std::vector<Driver> drivers(5000);
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        drivers[i].maker = "Maker " + std::to_string(i % 97);
        drivers[i].model = "M" + std::to_string(i);
        drivers[i].SetValue(Param::fs, "37.8");
        drivers[i].SetValue(Param::Qts, "0.48");
        drivers[i].notes = std::string(40, 'n');
    }
    library.Import(drivers);
    drivers.clear();
    drivers.shrink_to_fit();
    for (const auto format : {DriverListWriter::Format::Csv, DriverListWriter::Format::Json}) {
        std::size_t bytes = 0;
        std::size_t count = 0;
        const long long peak = PeakOf([&] {
            DriverListWriter writer(format, [&bytes](std::string_view text) { bytes += text.size(); });
            library.ForEach("", [&](const Driver &driver) {
                writer.Add(driver);
                ++count;
            });
            writer.End();
        });
        EXPECT_EQ(count, 5000u);
        EXPECT_GT(bytes, 5000u * 60);
        EXPECT_LT(peak, 64 * 1024) << "the list held at once";
    }
}

}  // namespace
}  // namespace flarecal
