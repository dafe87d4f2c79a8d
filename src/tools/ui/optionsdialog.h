#pragma once
// frmSettings, the Options dialog: one group of option buttons per choice of the settings file
// (wavefront surface, chamber resonances, default result window). The choices themselves live
// in OptionsDialogState; this window shows them and forwards focus and clicks to it.

#include <QDialog>

#include <array>
#include <filesystem>
#include <vector>

#include "records/settingsfile.h"

class QCheckBox;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace flarecal {

class Dialogs;

class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    /// Opens on the choices of `settingsFile`, centred on the screen. Throws FileError when the
    /// file cannot be read. `dialogs` tells of a failure to write the file on OK.
    OptionsDialog(std::filesystem::path settingsFile, Dialogs &dialogs, QWidget *parent = nullptr);

    /// The "Calculation threads" group below the settings file's: how many threads a
    /// calculation sweeps on, 0 for every core. The program keeps it with its preferences, not
    /// in the settings file, and reads it back after OK.
    void SetCalculationThreads(int threads);
    int CalculationThreads() const;

    /// OK: writes the selected options as the first record of the settings file and closes.
    /// When the file cannot be written the dialog says so and stays open.
    void accept() override;

    /// The "Desktop standard shortcuts" check box below the groups of the settings file. Its
    /// choice is kept by the caller, in the program's preferences, after OK.
    void SetDesktopShortcuts(bool desktop);
    bool DesktopShortcuts() const;

    /// The "Record file" check box below it: a record file with other hard links is left
    /// uncompacted (checked) or compacted anyway; kept by the caller, like the shortcuts.
    void SetKeepHardLinks(bool keep);
    bool KeepHardLinks() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Choose(int group, int option);
    void AddGroupHeading(QVBoxLayout &layout, const QString &caption, const QString &name);
    void AddThreadsGroup(QVBoxLayout &layout);
    void AddKeyboardGroup(QVBoxLayout &layout);
    void AddRecordFileGroup(QVBoxLayout &layout);
    void Mirror();

    SettingsFile m_file;
    OptionsDialogState m_state;
    Dialogs &m_dialogs;
    std::array<std::vector<QRadioButton *>, 3> m_options;  // optSetting1 to optSetting3
    QSpinBox *m_threads = nullptr;                         // spnThreads
    QCheckBox *m_desktopShortcuts = nullptr;               // chkDesktopShortcuts
    QCheckBox *m_keepHardLinks = nullptr;                  // chkKeepHardLinks
};

}  // namespace flarecal
