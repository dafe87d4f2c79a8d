#pragma once
// The settings file FLARECAL.INI: one 3-byte record of ASCII digits, the selected option of
// each group of the Options dialog. It is opened, read or written, and closed for each use.
//
// Reading is lenient, so that no file content can lead to an option that does not exist:
// - a file that holds no record (shorter than 2 bytes, or missing) reads as "000";
// - a byte missing from a record cut short reads as a blank;
// - in the wavefront and resonance groups "0" and "1" select options 0 and 1 and any other
//   byte selects option 2 (isophase, masked), as the calculation reads them;
// - in the result window group "0" to "4" select their option and any other byte selects the
//   Schematic Diagram, so the default window is always one of 2 to 6.
// The Options dialog opens on these choices and OK writes them back as three valid digits.

#include <array>
#include <filesystem>
#include <span>
#include <string_view>

namespace flarecal {

inline constexpr std::size_t kSettingsRecordSize = 3;

/// The three choices of the settings file, as option indices of their groups.
struct Settings {
    enum Wavefront { WavefrontPrompt = 0, WavefrontPlane = 1, WavefrontIsophase = 2 };
    enum Masking { MaskingPrompt = 0, NotMasked = 1, Masked = 2 };

    int wavefront = WavefrontPrompt;  ///< 0 to 2, finite hyperbolic-exponential horn wavefront surface
    int masking = MaskingPrompt;      ///< 0 to 2, throat and rear chamber resonances
    int resultWindow = 0;             ///< 0 Schematic Diagram to 4 Diaphragm Displacement

    /// The window shown after a successful calculation: 2 Schematic Diagram to 6 Diaphragm
    /// Displacement.
    int DefaultWindow() const { return resultWindow + 2; }

    /// The option selected in group 0, 1 or 2.
    int Option(int group) const;
    void SetOption(int group, int option);

    friend bool operator==(const Settings &, const Settings &) = default;
};

/// The choices that the bytes of a settings file stand for (see the rules above).
Settings DecodeSettings(std::string_view bytes);

/// The 3-byte record of `settings`, for example "012".
std::array<char, kSettingsRecordSize> EncodeSettings(const Settings &settings);

class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path file) : m_path(std::move(file)) {}

    const std::filesystem::path &Path() const { return m_path; }

    /// At start-up: when the file holds no record (its length / 3 to the nearest whole number
    /// is 0, or it is missing), writes the record "000".
    void Initialise() const;

    /// The choices of the first record. Throws FileError when the file cannot be read.
    Settings Read() const;

    /// Writes `settings` as the first record; bytes after it stay as they were. The file is
    /// replaced through FLARECAL.INI.TMP and an atomic rename, streamed, where it lies: a link
    /// to it stays a link. Throws FileError on failure, also for a link that leads nowhere.
    void Write(const Settings &settings) const;

private:
    std::filesystem::path m_path;
};

/// One group of option buttons of the Options dialog.
struct OptionGroup {
    std::string_view headingName;                ///< lblSetting1 to lblSetting3
    std::string_view heading;                    ///< with its trailing blanks
    std::string_view optionName;                 ///< optSetting1 to optSetting3 (a control array)
    std::span<const std::string_view> captions;  ///< with their blanks; & marks the access key
};

/// What the Options dialog's "Keep hard links" check box does, as its tip says it.
inline constexpr std::string_view kKeepHardLinksTip =
    "A record file that has another name for the same file (a hard link) is not compacted when Flarecal ends\n"
    "or opens another file, so that every name keeps showing its records; Flarecal says so. Unchecked, it is\n"
    "compacted under its own name, and the other names keep the file as it was.";

inline constexpr std::string_view kOptionsCaption = "Options";
inline constexpr std::string_view kOptionsOk = "OK";
inline constexpr std::string_view kOptionsCancel = "Cancel";

/// The three groups of the Options dialog, top to bottom.
std::span<const OptionGroup, 3> OptionGroups();

/// The Options dialog frmSettings while it is open: which option of each group is selected.
/// Cancel is closing it without Accept; the file is not touched.
class OptionsDialogState {
public:
    /// Opening: reads the settings file and selects, in each group, the option it names.
    explicit OptionsDialogState(const SettingsFile &file) : m_choices(file.Read()) {}

    int Selected(int group) const { return m_choices.Option(group); }

    /// An option button receiving the focus (Tab, arrow keys) or clicked becomes the selected
    /// option of its group.
    void FocusOption(int group, int option) { m_choices.SetOption(group, option); }

    const Settings &Choices() const { return m_choices; }

    /// OK: writes the selected options as the first record of the settings file.
    void Accept(const SettingsFile &file) const { file.Write(m_choices); }

private:
    Settings m_choices;
};

}  // namespace flarecal
