#pragma once
// frmPrint: the small modeless window that shows how far the computation of a printed chart
// has got.

#include <string>

#include <QWidget>

class QLabel;
class QProgressBar;

namespace flarecal {

class FrmPrint : public QWidget {
    Q_OBJECT
public:
    /// "Printing", light grey, `text` in lblText and the progress bar pnlMessage at 0 %. With a
    /// `parent` it stays above it.
    explicit FrmPrint(const std::string &text, QWidget *parent = nullptr);

    /// Shows the window centred on the screen and paints it at once, for the print job does
    /// not return to the event loop until it is done.
    void ShowNow();

    /// Fills the progress bar to `percent` (0 to 100); it is repainted at once when the whole
    /// percentage changes.
    void SetPercent(double percent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_lblText;
    QProgressBar *m_pnlMessage;
};

}  // namespace flarecal
