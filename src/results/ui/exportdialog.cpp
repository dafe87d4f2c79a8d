#include "results/ui/exportdialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QValidator>

#include <algorithm>
#include <utility>

#include "window/ui/qtsupport.h"

namespace flarecal {
namespace {

/// The key filter of the name field, for typed, pasted and dropped text alike: of what an edit
/// brings in, a blank is never taken, and neither is a character that a single-byte name cannot
/// hold. What the field held before stays as it was.
class KeyFilter : public QValidator {
public:
    using QValidator::QValidator;

    /// The text the field holds now, the base against which the next edit is seen.
    void Reset(const QString &text) { m_before = text; }

    State validate(QString &input, int &position) const override
    {
        // The edit replaced what lies between the parts that the texts before and after share.
        const qsizetype shared = std::min(m_before.size(), input.size());
        qsizetype head = 0;
        while (head < shared && m_before[head] == input[head]) {
            ++head;
        }
        qsizetype tail = 0;
        while (tail < shared - head && m_before[m_before.size() - 1 - tail] == input[input.size() - 1 - tail]) {
            ++tail;
        }
        QString kept = input.left(head);
        int dropped = 0;  // before the cursor
        for (qsizetype i = head; i < input.size() - tail; ++i) {
            const char16_t c = input[i].unicode();
            if (c <= 0xFF && ExportDialog::AcceptsKey(static_cast<char>(c))) {
                kept.append(input[i]);
            } else if (i < position) {
                ++dropped;
            }
        }
        position -= dropped;
        kept.append(input.right(tail));
        input = kept;
        m_before = kept;
        return Acceptable;
    }

private:
    mutable QString m_before;
};

template <class Widget>
Widget *Place(Widget *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

}  // namespace

/// txtFileBox: selects its whole text whenever it gets the focus, by the keyboard or a click.
class ExportNameField : public QLineEdit {
public:
    explicit ExportNameField(QWidget *parent) : QLineEdit(parent), m_filter(new KeyFilter(this))
    {
        setValidator(m_filter);
        setTextMargins(2, 0, 2, 0);  // the field is only 19 pixels high: keep the text off its frame
    }

    /// Shows a text of the model, which may hold what the key filter would not let in (a file
    /// of the list with a blank in its name); the model decides about it on Save.
    void Show(const QString &text)
    {
        m_filter->Reset(text);
        setText(text);
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        // Back from a context menu or another application, the focus never left the field.
        if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
            selectAll();
            m_selectOnPress = event->reason() == Qt::MouseFocusReason;
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        QLineEdit::mousePressEvent(event);
        // The click that brought the focus would otherwise put the cursor where it landed.
        if (std::exchange(m_selectOnPress, false)) {
            selectAll();
        }
    }

private:
    KeyFilter *m_filter;
    bool m_selectOnPress = false;
};

ExportWindow::ExportWindow(std::filesystem::path folder, int currentWindow, Dialogs &dialogs,
                           ExportDialog::ContentWriter writer, QWidget *parent)
    : QDialog(parent), m_model(std::move(folder), currentWindow, dialogs, std::move(writer))
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(ToQString(m_model.Caption()));
    setModal(true);
    setFont(QtFont(SansFont()));
    setPalette(FixedPalette(QColor(192, 192, 192)));

    // The layout is in twips; one logical pixel is a whole number of twips, as on the screens
    // it was designed for, so that its pixel adjustments stay whole pixels.
    const QScreen *display = screen();
    const int tpp = std::max(1, qRound(1440.0 / display->logicalDotsPerInchY()));
    const QRect area = display->availableGeometry();
    const ExportLayout layout = ExportDialogLayout(tpp, area.width() * tpp, area.height() * tpp);
    const auto pixels = [tpp](const TwipRect &r) {
        const auto px = [tpp](int twips) { return qRound(static_cast<double>(twips) / tpp); };
        return QRect(px(r.left), px(r.top), px(r.width), px(r.height));
    };

    // The layout's dialog width holds a 2-pixel border on each side and its height the caption
    // bar, which here the window manager adds around the client area. Without the border the
    // buttons get the margin on their right that the name field has on its left; with the full
    // height the folder label has the margin below it that the name label has above.
    const QRect outer = pixels(layout.dialog);
    const int margin = pixels(layout.txtFileBox).left();
    setFixedSize(outer.width() - 4, outer.height());
    move(area.topLeft() + outer.topLeft());

    m_name = Place(new ExportNameField(this), "txtFileBox", pixels(layout.txtFileBox));
    auto *nameLabel = Place(new QLabel(QStringLiteral("File &Name:"), this), "lblFileName", pixels(layout.lblFileName));
    nameLabel->setBuddy(m_name);
    m_files = Place(new QListWidget(this), "filFileListBox", pixels(layout.filFileListBox));
    m_save = Place(new QPushButton(QStringLiteral("&Save"), this), "cmdSave", pixels(layout.cmdSave));
    m_delete = Place(new QPushButton(QStringLiteral("&Delete"), this), "cmdDelete", pixels(layout.cmdDelete));
    auto *cancel = Place(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel", pixels(layout.cmdCancel));
    m_save->setDefault(true);

    // The folder label reaches under the buttons to the right margin: the folder's path is
    // longer than the designed label, and shows in full as its tool tip.
    QRect folderArea = pixels(layout.lblFolderPath);
    folderArea.setRight(width() - margin - 1);
    m_folder = Place(new QLabel(this), "lblFolderPath", folderArea);
    const QString folderCaption = ToQString(m_model.FolderCaption());
    m_folder->setText(m_folder->fontMetrics().elidedText(folderCaption, Qt::ElideMiddle, folderArea.width()));
    m_folder->setToolTip(folderCaption);

    for (QLabel *label : {nameLabel, m_folder}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    m_model.SetBusyHandler([](bool busy) {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    });

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_model.TextChanged(FromQString(text));
        Mirror();
    });
    const auto clickFile = [this](int row) {
        if (row >= 0) {
            m_model.ClickFile(static_cast<std::size_t>(row));
            Mirror();
        }
    };
    // A click on the entry already selected copies its name again; the arrow keys select too.
    connect(m_files, &QListWidget::itemClicked, this,
            [this, clickFile](QListWidgetItem *item) { clickFile(m_files->row(item)); });
    connect(m_files, &QListWidget::itemSelectionChanged, this, [this, clickFile] {
        const QList<QListWidgetItem *> selected = m_files->selectedItems();
        if (!selected.isEmpty()) {
            clickFile(m_files->row(selected.front()));
        }
    });
    connect(m_save, &QPushButton::clicked, this, &ExportWindow::Save);
    connect(m_delete, &QPushButton::clicked, this, &ExportWindow::Delete);
    connect(cancel, &QPushButton::clicked, this, &ExportWindow::reject);

    Mirror();
    m_name->setFocus();
}

void ExportWindow::reject()
{
    m_model.Cancel();
    Mirror(Rejected);
}

void ExportWindow::Save()
{
    m_model.Save();
    Mirror(Accepted);
}

void ExportWindow::Delete()
{
    m_model.Delete();
    Mirror();
}

void ExportWindow::Mirror(DialogCode result)
{
    if (m_model.Closed()) {
        done(result);
        return;
    }
    const QString text = ToQString(m_model.Text());
    if (m_name->text() != text) {
        m_name->Show(text);
    }

    QStringList files;
    for (const std::string &file : m_model.Files()) {
        files.append(ToQString(file));
    }
    QStringList shown;
    for (int row = 0; row < m_files->count(); ++row) {
        shown.append(m_files->item(row)->text());
    }
    if (shown != files) {
        m_files->clear();
        m_files->addItems(files);
    }

    m_save->setEnabled(m_model.SaveEnabled());
    m_delete->setEnabled(m_model.DeleteEnabled());
    if (m_model.TakeFocusRequest()) {
        m_name->setFocus(Qt::OtherFocusReason);
        m_name->selectAll();
    }
}

}  // namespace flarecal
