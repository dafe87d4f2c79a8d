// Arbitrary bytes as the settings file FLARECAL.INI: read as the calculation reads it, given its
// record at start-up, opened in the Options dialog, changed and accepted. Whatever the file
// holds, every choice is an option that exists (the default window is 2 to 6) and OK writes
// three valid digits, leaving the bytes after the record as they were.
//
// Input: an optional first line of digit pairs "<group><option>" (for example "12 24"), the
// option buttons that get the focus in the dialog, in order; the rest is the file. Without a
// line feed the whole input is the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzsupport.h"
#include "records/datadir.h"
#include "records/settingsfile.h"

namespace flarecal::fuzz {
namespace {

constexpr int kOptionCount[3] = {3, 3, 5};

void CheckChoices(const Settings &settings, const std::string &what)
{
    FUZZ_CHECK(settings.wavefront >= 0 && settings.wavefront <= 2, what + ": wavefront option");
    FUZZ_CHECK(settings.masking >= 0 && settings.masking <= 2, what + ": masking option");
    FUZZ_CHECK(settings.DefaultWindow() >= 2 && settings.DefaultWindow() <= 6,
               what + ": default window " + std::to_string(settings.DefaultWindow()));
}

// The choices as the calculation applies the digits: "0" asks, "1" plane or not masked, any
// other byte isophase or masked; a window digit outside 0 to 4 shows the schematic diagram.
Settings AsCalculationReads(std::string_view bytes)
{
    Settings settings;
    if ((bytes.size() + 1) / 3 == 0) {
        return settings;  // no record: "000"
    }
    const auto byte = [bytes](std::size_t i) { return i < bytes.size() ? bytes[i] : ' '; };
    const auto threeWay = [](char c) { return c == '0' ? 0 : c == '1' ? 1 : 2; };
    settings.wavefront = threeWay(byte(0));
    settings.masking = threeWay(byte(1));
    settings.resultWindow = byte(2) >= '0' && byte(2) <= '4' ? byte(2) - '0' : 0;
    return settings;
}

}  // namespace
}  // namespace flarecal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace flarecal;
    using namespace flarecal::fuzz;
    std::string_view input = AsText(data, size);
    std::string_view moves;
    if (const std::size_t end = input.find('\n'); end != std::string_view::npos) {
        moves = input.substr(0, end);
        input.remove_prefix(end + 1);
    }
    const std::string_view bytes = input;

    const Settings decoded = DecodeSettings(bytes);
    CheckChoices(decoded, "decoded");
    FUZZ_CHECK(decoded == AsCalculationReads(bytes), "decoded otherwise than the calculation reads the digits");

    const std::filesystem::path &folder = EmptyScratchFolder();
    const SettingsFile file(folder / kSettingsFileName);
    WriteBytes(file.Path(), bytes);
    FUZZ_CHECK(file.Read() == decoded, "the file reads otherwise than its bytes decode");

    file.Initialise();
    const std::string initialised = ReadBytes(file.Path());
    FUZZ_CHECK(initialised == ((bytes.size() + 1) / 3 == 0 ? std::string("000") : std::string(bytes)),
               "start-up wrote " + Shown(initialised));

    OptionsDialogState dialog(file);
    for (int group = 0; group < 3; ++group) {
        FUZZ_CHECK(dialog.Selected(group) == file.Read().Option(group), "the dialog opens on another option");
    }
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    while (i + 1 < moves.size()) {
        if (!digit(moves[i]) || !digit(moves[i + 1])) {
            ++i;  // a pair is two digits side by side
            continue;
        }
        const int group = (moves[i] - '0') % 3;
        dialog.FocusOption(group, (moves[i + 1] - '0') % kOptionCount[group]);
        i += 2;
    }
    CheckChoices(dialog.Choices(), "selected");
    dialog.Accept(file);

    const std::string written = ReadBytes(file.Path());
    FUZZ_CHECK(written.size() == std::max<std::size_t>(3, initialised.size()), "the file changed its length");
    for (int group = 0; group < 3; ++group) {
        const char c = written[static_cast<std::size_t>(group)];
        FUZZ_CHECK(c >= '0' && c < '0' + kOptionCount[group], "OK wrote " + Shown(written.substr(0, 3)));
        FUZZ_CHECK(c - '0' == dialog.Selected(group), "OK wrote another option than the one selected");
    }
    FUZZ_CHECK(written.substr(3) == initialised.substr(std::min<std::size_t>(3, initialised.size())),
               "OK changed the bytes after the record");
    FUZZ_CHECK(!std::filesystem::exists(TempPathFor(file.Path())), "a temporary file was left behind");
    return 0;
}
