#include "records/settingsfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "records/datadir.h"
#include "io/fileio.h"
#include "io/systemcalls.h"

namespace flarecal {
namespace {

constexpr std::string_view kWhat = "settings file";
constexpr int kOptionCounts[3] = {3, 3, 5};

constexpr std::string_view kWavefrontCaptions[] = {" Prompt &before calculation ", " &Plane ", " &Isophase "};
constexpr std::string_view kResonanceCaptions[] = {" Prompt before &calculation ", " &Not masked ", " &Masked "};
constexpr std::string_view kWindowCaptions[] = {" &Schematic Diagram ", " &Acoustical Impedance ", " SPL &Response ",
                                                " &Electrical Impedance ", " &Diaphragm Displacement "};
constexpr OptionGroup kGroups[] = {
    {"lblSetting1", "Finite hyperbolic-exponential horn wavefront surface  ", "optSetting1", kWavefrontCaptions},
    {"lblSetting2", "Throat chamber and rear compression chamber resonances  ", "optSetting2", kResonanceCaptions},
    {"lblSetting3", "Default result window  ", "optSetting3", kWindowCaptions},
};

void CheckGroup(int group)
{
    if (group < 0 || group > 2) {
        throw std::out_of_range("no option group " + std::to_string(group));
    }
}

/// Records in a file of `bytes` bytes: bytes / 3 to the nearest whole number.
std::size_t CountSettingsRecords(std::size_t bytes) { return (bytes + 1) / kSettingsRecordSize; }

/// The first record of the file, or less when the file is shorter; nothing when it is missing.
/// Only this much is ever used, so a file of any length is read in no time. A link is followed;
/// one that leads nowhere is an error, not a missing file.
std::string ReadFirstRecord(const std::filesystem::path &path)
{
    const std::filesystem::path real = fileio::FollowLinks(path, kWhat).real;
    if (!fileio::Exists(real)) {
        return {};
    }
    const UniqueFd file = fileio::Open(real, O_RDONLY, kWhat);
    return fileio::ReadAt(file.Get(), 0, kSettingsRecordSize, kWhat, real);
}

}  // namespace

int Settings::Option(int group) const
{
    CheckGroup(group);
    return group == 0 ? wavefront : group == 1 ? masking : resultWindow;
}

void Settings::SetOption(int group, int option)
{
    CheckGroup(group);
    if (option < 0 || option >= kOptionCounts[group]) {
        throw std::out_of_range("no option " + std::to_string(option) + " in group " + std::to_string(group));
    }
    (group == 0 ? wavefront : group == 1 ? masking : resultWindow) = option;
}

Settings DecodeSettings(std::string_view bytes)
{
    Settings settings;
    if (CountSettingsRecords(bytes.size()) == 0) {
        return settings;
    }
    const auto byte = [bytes](std::size_t i) { return i < bytes.size() ? bytes[i] : ' '; };
    const auto threeWay = [](char digit) { return digit == '0' ? 0 : digit == '1' ? 1 : 2; };
    settings.wavefront = threeWay(byte(0));
    settings.masking = threeWay(byte(1));
    const char window = byte(2);
    settings.resultWindow = window >= '0' && window <= '4' ? window - '0' : 0;
    return settings;
}

std::array<char, kSettingsRecordSize> EncodeSettings(const Settings &settings)
{
    std::array<char, kSettingsRecordSize> record{};
    for (int group = 0; group < 3; ++group) {
        record[static_cast<std::size_t>(group)] = static_cast<char>('0' + settings.Option(group));
    }
    return record;
}

void SettingsFile::Initialise() const
{
    // A copy left by an interrupted write; the file itself is whole.
    Calls().Unlink(TempPathFor(fileio::FollowLinks(m_path, kWhat).real).c_str());
    if (CountSettingsRecords(ReadFirstRecord(m_path).size()) == 0) {
        Write(Settings{});
    }
}

Settings SettingsFile::Read() const
{
    return DecodeSettings(ReadFirstRecord(m_path));
}

void SettingsFile::Write(const Settings &settings) const
{
    // The file is replaced where it lies, so that a link to it stays a link.
    const std::filesystem::path real = fileio::FollowLinks(m_path, kWhat).real;
    const std::array<char, kSettingsRecordSize> record = EncodeSettings(settings);
    UniqueFd old;
    if (fileio::Exists(real)) {
        old = fileio::Open(real, O_RDONLY, kWhat);
    }
    fileio::ReplaceFileWith(
        real, TempPathFor(real),
        [&](const fileio::ByteSink &sink) {
            sink(std::string_view(record.data(), record.size()));
            if (!old.Valid()) {
                return;
            }
            fileio::BlockReader rest(old.Get(), kWhat, real, kSettingsRecordSize);
            for (std::string_view block; !(block = rest.Take(fileio::kBlockSize)).empty();) {
                sink(block);
            }
        },
        kWhat);
}

std::span<const OptionGroup, 3> OptionGroups() { return std::span<const OptionGroup, 3>(kGroups); }

}  // namespace flarecal
