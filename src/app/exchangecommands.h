#pragma once
// The commands that take results to other programs: Tools > Export to File... (a real file
// dialog: any folder, long names, a type for the window in front), Save Image... (the result
// page as PNG at a chosen size, SVG or PDF, drawn again through the same drawing code) and
// Copy Data (a chart's columns on the clipboard, tab-separated). They sit after Tools > Export
// and on the result pages' context menus.

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include "window/ui/qtsupport.h"

class QAction;
class QMenu;
class QWidget;

namespace flarecal {

class Dialogs;
class InputForm;
class ResultViews;

class ExchangeCommands : public QObject {
    Q_OBJECT
public:
    /// The commands of `window` (the main window, parent of the dialogs and of this object) over
    /// `form` and `views`, inserted into `tools` after `after`. Messages go to `dialogs`.
    ExchangeCommands(QWidget &window, InputForm &form, const ResultViews &views, Dialogs &dialogs, QMenu &tools,
                     QAction *after);

    /// What a file dialog answered: the file and the index of the type chosen.
    struct Choice {
        QString file;
        int type = 0;
    };
    /// Asks for a file to write: `title`, the types as name filters, the folder to start in and
    /// the type to start with. The program's is a QFileDialog; tests put in their own.
    std::function<std::optional<Choice>(const QString &title, const QStringList &types, const QString &folder,
                                        int type)>
        chooseFile;
    /// Asks for the size of a PNG image: the scale (1 to 4) of the page as shown, or nothing.
    /// The page's size at scale 1 is ImageSize().
    std::function<std::optional<int>()> chooseScale;

    void ExportToFile();
    void SaveImage();
    void CopyData();

    /// Save Image... of any page `width` by `height` twips that `draw` draws: asks for the file
    /// (PNG, SVG or PDF, `name` and the type last used proposed) and for a PNG its size, draws
    /// the page again at that size and writes it. The folder and the type are remembered.
    void SavePageImage(const std::string &name, int width, int height, const std::function<void(Canvas &)> &draw);
    /// The size in pixels at scale 1 of the PNG image being saved.
    QSize ImageSize() const { return m_imageSize; }

private:
    void Update();
    int Window() const;

    QWidget &m_window;
    InputForm &m_form;
    const ResultViews &m_views;
    Dialogs &m_dialogs;
    QAction *m_exportToFile = nullptr;
    QAction *m_saveImage = nullptr;
    QAction *m_copyData = nullptr;
    QSize m_imageSize;
};

}  // namespace flarecal
