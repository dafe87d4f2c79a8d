#pragma once
// frmExport, the export dialog: the widgets of ExportDialog. Every text change, click on a file,
// Save, Delete and Cancel goes to the model, and the window then shows the model's state again:
// text, file list, enabled buttons, focus and whether it has closed.

#include <QDialog>

#include <filesystem>

#include "results/exportdialog.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace flarecal {

class Dialogs;
class ExportNameField;

class ExportWindow : public QDialog {
    Q_OBJECT

public:
    /// Opens on the export `folder` for the result window `currentWindow` (2 schematic diagram,
    /// 3 to 6 charts), placed on the screen as the export layout says. Messages go to
    /// `dialogs`; `writer` produces what Save writes.
    ExportWindow(std::filesystem::path folder, int currentWindow, Dialogs &dialogs, ExportDialog::ContentWriter writer,
                 QWidget *parent = nullptr);

    /// Cancel, Esc and closing the window.
    void reject() override;

private:
    void Save();
    void Delete();
    /// Shows the model's state; closes the window with `result` once the model has closed.
    void Mirror(DialogCode result = Rejected);

    ExportDialog m_model;
    ExportNameField *m_name;    // txtFileBox
    QListWidget *m_files;       // filFileListBox
    QLabel *m_folder;           // lblFolderPath
    QPushButton *m_save;        // cmdSave
    QPushButton *m_delete;      // cmdDelete
};

}  // namespace flarecal
