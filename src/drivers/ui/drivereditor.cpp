// The form of one driver (frmDriver) and the data sheet paste box (frmDataSheet) that fills it.

#include "drivers/ui/driverwindows.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "drivers/exchange.h"
#include "drivers/ui/utf8text.h"
#include "window/ui/qtsupport.h"
#include "window/dialogs.h"

namespace flarecal {

using utf8text::Utf8;

namespace {

// The unit as people write it.
QString UnitCaption(const ParamInfo &info)
{
    const std::string unit(info.unit);
    if (unit == "cm2") {
        return QStringLiteral("cm\u00b2");
    }
    // Only these two units have their dot turned into a middle dot, so "N.s/m" shows as "N·s/m"; a
    // unit not named here is shown as it is stored.
    if (unit == "T.m" || unit == "N.s/m") {
        QString text = Utf8(std::string_view(unit));
        return text.replace(QLatin1Char('.'), QChar(0x00b7));
    }
    return Utf8(unit);
}

}  // namespace

// Builds the widgets first and fills them last, since Fill writes into them. `store` is kept for
// Accept, which calls it with the finished driver and takes an empty text as success. `dialogs` is
// held by reference and must outlive the form.
DriverEditor::DriverEditor(const QString &title, const Driver &driver, Dialogs &dialogs, Store store, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_store(std::move(store))
{
    setObjectName(QStringLiteral("frmDriver"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *names = new QFormLayout;
    m_maker = new QLineEdit(this);
    m_maker->setObjectName(QStringLiteral("txtMaker"));
    m_model = new QLineEdit(this);
    m_model->setObjectName(QStringLiteral("txtModel"));
    m_notes = new QLineEdit(this);
    m_notes->setObjectName(QStringLiteral("txtNotes"));
    names->addRow(QStringLiteral("&Maker:"), m_maker);
    names->addRow(QStringLiteral("M&odel:"), m_model);
    names->addRow(QStringLiteral("&Notes:"), m_notes);
    layout->addLayout(names);

    // The parameters in two columns, each with its unit and what it is.
    auto *grid = new QGridLayout;
    const auto &params = Params();
    for (std::size_t i = 0; i < params.size(); ++i) {
        const ParamInfo &info = params[i];
        // Eight parameters go below one another, and a block takes three grid columns: label,
        // entry and unit. Parameter 9 lands in row 1 with its label in column 3, its entry in 4
        // and its unit in 5.
        const int row = static_cast<int>(i % 8);
        const int column = static_cast<int>(i / 8) * 3;
        auto *label = new QLabel(Utf8(info.name) + QLatin1Char(':'), this);
        label->setToolTip(Utf8(info.meaning));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txt") + Utf8(info.name));
        edit->setToolTip(Utf8(info.meaning));
        edit->setMaximumWidth(110);
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(new QLabel(UnitCaption(info), this), row, column + 2);
        // The index is the parameter's place in Params(); Fill and Accept use the same index for
        // the driver's values, so the order must stay the same in all three.
        m_values[i] = edit;
    }
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Give what the data sheet gives: the missing parameters are derived "
                                                "from the others."),
                                 this));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // With ActionRole a click neither accepts nor rejects the form, so it stays open while the
    // sheet is pasted.
    QPushButton *paste = buttons->addButton(QStringLiteral("&Paste Data Sheet..."), QDialogButtonBox::ActionRole);
    paste->setObjectName(QStringLiteral("cmdPaste"));
    connect(paste, &QPushButton::clicked, this, &DriverEditor::Paste);
    connect(buttons, &QDialogButtonBox::accepted, this, &DriverEditor::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    Fill(driver);
    // Set here and not in Fill, so that pasting a data sheet changes the entries while the form
    // still saves under the id of the driver it was opened on.
    m_id = driver.id;
}

// An empty maker, model or notes leaves what the user has typed, but the parameters are
// overwritten as a set: an empty value in `driver` clears its entry, so figures of two drivers are
// not mixed.
void DriverEditor::Fill(const Driver &driver)
{
    if (!driver.maker.empty()) {
        m_maker->setText(Utf8(driver.maker));
    }
    if (!driver.model.empty()) {
        m_model->setText(Utf8(driver.model));
    }
    if (!driver.notes.empty()) {
        m_notes->setText(Utf8(driver.notes));
    }
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        m_values[i]->setText(Utf8(driver.values[i]));
    }
}

void DriverEditor::Paste()
{
    if (const auto driver = AskDataSheet(m_dialogs, this)) {
        Fill(*driver);
    }
}

// Reads the entries, builds a driver from them and hands it to m_store. One error text serves both
// steps: whichever fails, the message is shown and the form stays open with what was typed. It
// closes only when the text is still empty after storing.
void DriverEditor::Accept()
{
    std::array<std::string, kParamCount> entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = Utf8(m_values[i]->text());
    }
    std::string error;
    auto driver = DriverFromEntries(Utf8(m_maker->text()), Utf8(m_model->text()),
                                    Utf8(m_notes->text()), entries, error);
    if (driver) {
        driver->id = m_id;
        error = m_store(*driver);
    }
    if (!error.empty()) {
        m_dialogs.Error(Latin1Text(error));
        return;
    }
    accept();
}

// Runs the paste box modally and returns the parsed driver, or nothing when the user cancels. The
// lambda below captures locals by reference, which holds because exec() returns before they go out
// of scope.
std::optional<Driver> AskDataSheet(Dialogs &dialogs, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmDataSheet"));
    dialog.setWindowTitle(QStringLiteral("Paste Data Sheet"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Paste the data sheet's parameters, one a line, such as \"fs 37.8 Hz\", "
                                                "\"Cms: 0.09 mm/N\" or a table row \"| Re | 7.22 ohm |\":"),
                                 &dialog));
    auto *text = new QPlainTextEdit(&dialog);
    text->setObjectName(QStringLiteral("txtSheet"));
    text->setFont(QtFont(CourierFont()));
    // Tab moves on to the buttons instead of typing a tab into the sheet.
    text->setTabChangesFocus(true);
    text->setMinimumSize(560, 320);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    std::optional<Driver> driver;
    // A sheet that cannot be read stays in the box, so that the user can mend the line named.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        ImportError error;
        // The dialog is accepted only in the branch where `driver` is set, so an Accepted result
        // means that there is a driver to return.
        driver = ParseDataSheet(Utf8(text->toPlainText()), error);
        if (driver) {
            dialog.accept();
        } else {
            dialogs.Error(Latin1Text(error.Text()));
        }
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return driver;
}

}  // namespace flarecal
