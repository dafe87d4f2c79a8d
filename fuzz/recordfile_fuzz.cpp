// Arbitrary files in the data folder as start-up finds them: the record file FLARECAL.DAT, the
// FLARECAL.BAK of an old compaction, the FLARECAL.DAT.TMP of one of ours and the journal
// FLARECAL.DAT.JNL of a write cut by a power cut, each present or not, in the data folder or,
// through a link, in another one. Opening the record file finishes the journal's write and
// recovers what the others hold; afterwards no record is lost or invented, no trace is left,
// every record reads back, and a record added and the compaction at the end of the program
// keep every live record in order.
//
// Input: a first line naming the files that exist ("dat", "bak", "tmp", "jnl", in any order,
// for example "dat bak"), and "link" when FLARECAL.DAT is a link to the files in another folder;
// then their contents in the order dat, bak, tmp, jnl, separated by lines "--".

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzsupport.h"
#include "records/datadir.h"
#include "io/fileio.h"
#include "records/recordfile.h"

namespace flarecal::fuzz {
namespace {

constexpr std::string_view kSeparator = "\n--\n";

struct Files {
    std::optional<std::string> dat, bak, tmp, jnl;
    bool link = false;
};

Files ReadInput(std::string_view input)
{
    const std::size_t end = input.find('\n');
    const std::string_view names = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    const auto next = [&input] {
        const std::size_t cut = input.find(kSeparator);
        std::string part(input.substr(0, cut));
        input.remove_prefix(cut == std::string_view::npos ? input.size() : cut + kSeparator.size());
        return part;
    };
    Files files;
    if (names.find("dat") != std::string_view::npos) {
        files.dat = next();
    }
    if (names.find("bak") != std::string_view::npos) {
        files.bak = next();
    }
    if (names.find("tmp") != std::string_view::npos) {
        files.tmp = next();
    }
    if (names.find("jnl") != std::string_view::npos) {
        files.jnl = next();
    }
    files.link = names.find("link") != std::string_view::npos;
    return files;
}

bool SameBody(const RecordBytes &a, const RecordBytes &b)
{
    return std::equal(a.begin(), a.begin() + kDeleteFlagOffset, b.begin());
}

bool Holds(const std::vector<RecordBytes> &records, const RecordBytes &record)
{
    return std::find(records.begin(), records.end(), record) != records.end();
}

std::vector<RecordBytes> Live(const std::vector<RecordBytes> &records)
{
    std::vector<RecordBytes> live;
    std::copy_if(records.begin(), records.end(), std::back_inserter(live), IsLive);
    return live;
}

// The records that lay complete in `bytes`; a last one cut short may come back completed.
std::vector<RecordBytes> CompleteRecords(std::string_view bytes)
{
    return SplitRecords(bytes.substr(0, bytes.size() / kRecordSize * kRecordSize));
}

std::uint64_t Number(std::string_view bytes, std::size_t at, int length)
{
    std::uint64_t value = 0;
    for (int i = 0; i < length; ++i) {
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])) << (8 * i);
    }
    return value;
}

// FLARECAL.DAT once the write that its journal holds is done, read here from the journal's
// layout: "FLJ1", offset, size before the write (64 bits each), length (32 bits), data, and an
// FNV-1a hash of all that. The write is done only for a whole entry that fits the file.
std::string WithJournal(const std::string &dat, std::string_view jnl)
{
    if (jnl.size() < 32 || !jnl.starts_with("FLJ1")) {
        return dat;
    }
    const std::uint64_t start = Number(jnl, 4, 8);
    const std::uint64_t oldSize = Number(jnl, 12, 8);
    const std::size_t length = static_cast<std::size_t>(Number(jnl, 20, 4));
    if (length > 2 * kRecordSize || jnl.size() < 32 + length) {
        return dat;
    }
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : jnl.substr(0, 24 + length)) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    if (hash != Number(jnl, 24 + length, 8) || start > oldSize || dat.size() < oldSize ||
        dat.size() > std::max<std::uint64_t>(oldSize, start + length)) {
        return dat;
    }
    std::string done = dat;
    if (done.size() < start + length) {
        done.resize(start + length);
    }
    done.replace(start, length, jnl.substr(24, length));
    return done;
}

void CheckRecovered(const Files &files, const std::vector<RecordBytes> &now)
{
    std::vector<RecordBytes> sources;  // every record that any file held, cut short or whole
    for (const auto &bytes : {files.dat, files.bak, files.tmp}) {
        if (bytes) {
            const std::vector<RecordBytes> records = SplitRecords(*bytes);
            sources.insert(sources.end(), records.begin(), records.end());
        }
    }
    for (const RecordBytes &record : now) {
        FUZZ_CHECK(Holds(sources, record), "the recovery made a record that no file held");
    }
    if (files.bak) {
        for (const RecordBytes &record : Live(SplitRecords(*files.bak))) {
            FUZZ_CHECK(std::any_of(now.begin(), now.end(), [&record](const RecordBytes &r) { return SameBody(r, record); }),
                       "a live record of FLARECAL.BAK was lost");
        }
    }
    // What FLARECAL.DAT held is kept, unless it was only the beginning of a copy of FLARECAL.BAK
    // (then the copy of each of its records is there); without FLARECAL.DAT its TMP takes over.
    std::optional<std::string> main = files.dat;
    if (!main && !files.bak) {
        main = files.tmp;
    }
    if (main) {
        for (const RecordBytes &record : CompleteRecords(*main)) {
            FUZZ_CHECK(Holds(now, record), "a record of the record file was lost");
        }
    }
}

}  // namespace
}  // namespace flarecal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace flarecal;
    using namespace flarecal::fuzz;
    Files files = ReadInput(AsText(data, size));
    const std::filesystem::path &folder = EmptyScratchFolder();
    // With a link, the files lie in another folder, and the data folder holds only the link.
    const std::filesystem::path where = files.link ? folder / "disk" : folder;
    std::filesystem::create_directories(where);
    if (files.link) {
        std::filesystem::create_symlink("disk/FLARECAL.DAT", folder / kRecordFileName);
    }
    const std::filesystem::path dat = where / kRecordFileName;
    const std::filesystem::path bak = where / kBackupFileName;
    const std::filesystem::path tmp = TempPathFor(dat);
    const std::filesystem::path jnl = JournalPathFor(dat);
    if (files.dat) {
        WriteBytes(dat, *files.dat);
    }
    if (files.bak) {
        WriteBytes(bak, *files.bak);
    }
    if (files.tmp) {
        WriteBytes(tmp, *files.tmp);
    }
    if (files.jnl) {
        WriteBytes(jnl, *files.jnl);
        if (files.dat) {
            files.dat = WithJournal(*files.dat, *files.jnl);  // what the recovery starts from
        }
    }
    if (files.link && !files.dat) {
        // A link that leads nowhere is refused, and nothing is made where it points.
        bool refused = false;
        try {
            RecordFile::Open(folder);
        } catch (const FileError &) {
            refused = true;
        }
        FUZZ_CHECK(refused && !std::filesystem::exists(dat), "a dangling link was followed");
        return 0;
    }

    std::vector<RecordBytes> now;
    {
        RecordFile file = RecordFile::Open(folder);
        FUZZ_CHECK(!std::filesystem::exists(bak) && !std::filesystem::exists(tmp), "the recovery left a file behind");
        now = SplitRecords(ReadBytes(dat));
        CheckRecovered(files, now);
        if (!files.bak && (files.dat || !files.tmp)) {
            FUZZ_CHECK(ReadBytes(dat) == files.dat.value_or(""), "the record file changed on opening");
        }

        FUZZ_CHECK(file.Count() == static_cast<int>(now.size()), "record count");
        for (int n = 1; n <= file.Count(); ++n) {
            FUZZ_CHECK(file.Read(n) == now[static_cast<std::size_t>(n - 1)], "record " + std::to_string(n) + " reads otherwise");
        }
        RecordBytes added;
        added.fill('a');
        added[kDeleteFlagOffset] = ' ';
        FUZZ_CHECK(file.Append(added) == static_cast<int>(now.size()) + 1, "a record was added elsewhere");
        FUZZ_CHECK(file.Read(file.Count()) == added, "the added record reads otherwise");
        now.push_back(added);

        file.Compact();
        FUZZ_CHECK(!file.IsOpen(), "the record file stays open after the compaction");
    }
    FUZZ_CHECK(SplitRecords(ReadBytes(dat)) == Live(now), "the compaction did not keep exactly the live records");
    FUZZ_CHECK(!std::filesystem::exists(tmp), "the compaction left its copy");
    FUZZ_CHECK(!std::filesystem::exists(jnl), "the journal stays after the compaction");
    FUZZ_CHECK(!files.link || std::filesystem::is_symlink(folder / kRecordFileName), "the link was replaced");
    FUZZ_CHECK(RecordFile::Open(folder).Recovered() == Recovery::None, "a second start-up recovered again");
    return 0;
}
