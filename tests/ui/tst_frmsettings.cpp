// The Options dialog on a real settings file: it opens on the file's choices, the keyboard
// and the mouse select options, OK writes the three digits and Cancel leaves the file alone.

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <QMap>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../support/scripteddialogs.h"
#include "tools/ui/optionsdialog.h"

using flarecal::OptionsDialog;
using flarecal::testing::ScriptedDialogs;

// The raw file contents travel through the data table as std::string, so the type has to be known
// to Qt's meta-type system.
Q_DECLARE_METATYPE(std::string)

namespace {

// Binary mode keeps the bytes free of newline translation. The stream is a temporary that is
// flushed and closed at the end of the statement, so the file is complete when the function
// returns.
void WriteBytes(const std::filesystem::path &file, const std::string &bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Reads up to the end of the file, NUL bytes included. A file that cannot be opened gives an empty
// string.
std::string ReadBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Each test works on a new folder from init() and then calls Open(), which writes the starting
// bytes and shows a dialog on them. Option() and Checked() look through m_dialog, so they may be
// called only after Open() and while the dialog it returned is alive.
class tst_FrmSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void opensOnTheChoicesOfTheFile_data();
    void opensOnTheChoicesOfTheFile();
    void showsTheCaptionsWithEtchedLines();
    void keyboardSelectsAndEnterWrites();
    void okWritesTheClickedOptions();
    void cancelLeavesTheFileAsItWas_data();
    void cancelLeavesTheFileAsItWas();
    void failedWriteKeepsTheDialogOpen();
    void threadsGroupSitsBelowTheSettingsGroups();
    void everyAccessKeyIsItsOwn();

private:
    // The caller owns the dialog and has to hold the result for the whole test; dropping it would
    // leave m_dialog dangling.
    std::unique_ptr<OptionsDialog> Open(const std::string &bytes);
    QRadioButton *Option(int group, int option) const;
    QString Checked() const;  // the checked option of each group, for example "012"

    // Held by pointer so that init() can replace it; destroying the old QTemporaryDir removes its
    // folder and the files in it.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::filesystem::path m_file;
    // Handed to the dialog in Open(), so the messages the dialog raises can be read back from
    // here.
    ScriptedDialogs m_dialogs;
    // Not owned; it points at the dialog most recently returned by Open().
    OptionsDialog *m_dialog = nullptr;
};

// Qt Test calls this before every test function and again before every data row, so no row sees a
// file or a message left by an earlier one.
void tst_FrmSettings::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Only the path is set here; the file comes into being in Open().
    m_file = std::filesystem::path(m_folder->path().toStdString()) / "FLARECAL.INI";
    m_dialogs = ScriptedDialogs();
}

std::unique_ptr<OptionsDialog> tst_FrmSettings::Open(const std::string &bytes)
{
    // The file has to be written before the dialog is constructed, because the dialog opens on
    // what the file holds.
    WriteBytes(m_file, bytes);
    auto dialog = std::make_unique<OptionsDialog>(m_file, m_dialogs);
    m_dialog = dialog.get();
    dialog->show();
    // QVERIFY contains a bare return and cannot be used in a function that returns a value, so a
    // warning is given instead. Without an active window QApplication::focusWidget() may be null
    // and the key events have no target.
    if (!QTest::qWaitForWindowActive(dialog.get())) {
        qWarning("the Options dialog did not become active");
    }
    return dialog;
}

// Groups count from 0 here but from 1 in the object names, while options count from 0 in both:
// Option(0, 2) looks for "optSetting1_2". The result is null when there is no such button, and
// Checked() uses this to find the end of a group.
QRadioButton *tst_FrmSettings::Option(int group, int option) const
{
    return m_dialog->findChild<QRadioButton *>(QStringLiteral("optSetting%1_%2").arg(group + 1).arg(option));
}

QString tst_FrmSettings::Checked() const
{
    QString digits;
    for (int group = 0; group < 3; ++group) {
        QString checked;
        // Runs until the lookup returns null, so the groups may differ in length: options 0 to 2
        // in the first, 0 to 4 in the third.
        for (int option = 0; Option(group, option) != nullptr; ++option) {
            if (Option(group, option)->isChecked()) {
                checked += QChar('0' + option);
            }
        }
        // A sound group adds one digit. Otherwise the digits are bracketed: no checked option
        // gives "[]" and options 0 and 1 together give "[01]", so a comparison with three plain
        // digits fails and shows which group is wrong.
        digits += checked.size() == 1 ? checked : "[" + checked + "]";  // none or several show up
    }
    return digits;
}

void tst_FrmSettings::opensOnTheChoicesOfTheFile_data()
{
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<QString>("checked");
    QTest::newRow("first options") << std::string("000") << "000";
    QTest::newRow("last options") << std::string("224") << "224";
    // Only the first three bytes choose options; the rest must not disturb the reading.
    QTest::newRow("mixed, with bytes after the record") << std::string("103more") << "103";
    QTest::newRow("empty file") << std::string() << "000";
    // Digits that no option stands for read as the calculation reads them.
    QTest::newRow("digits beyond the options") << std::string("9x7") << "220";
}

void tst_FrmSettings::opensOnTheChoicesOfTheFile()
{
    QFETCH(std::string, bytes);
    QFETCH(QString, checked);
    const auto dialog = Open(bytes);
    QCOMPARE(Checked(), checked);
    // Opening puts the keyboard on the first group's selected option without changing it.
    QCOMPARE(QApplication::focusWidget(), Option(0, checked[0].digitValue()));
}

void tst_FrmSettings::showsTheCaptionsWithEtchedLines()
{
    const auto dialog = Open("000");
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Options"));
    QVERIFY(dialog->isModal());
    QCOMPARE(Option(1, 2)->text(), QStringLiteral(" &Masked "));
    QCOMPARE(Option(2, 2)->text(), QStringLiteral(" SPL &Response "));

    const auto *ok = dialog->findChild<QPushButton *>("cmdOK");
    const auto *cancel = dialog->findChild<QPushButton *>("cmdCancel");
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->y(), cancel->y());
    QVERIFY(ok->x() < cancel->x());

    // The grabbed image is in device pixels while widget geometry is in logical ones, so points
    // are scaled before they are read. At a ratio of 2, the logical point (10, 20) is read at (20,
    // 40).
    const QImage image = dialog->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // The two trailing blanks belong to the texts: the label is as wide as its text, so they form
    // the gap between the words and the line.
    const QString headings[] = {"Finite hyperbolic-exponential horn wavefront surface  ",
                                "Throat chamber and rear compression chamber resonances  ", "Default result window  "};
    for (int group = 0; group < 3; ++group) {
        const auto *heading = dialog->findChild<QLabel *>(QStringLiteral("lblSetting%1").arg(group + 1));
        const auto *line = dialog->findChild<QWidget *>(QStringLiteral("linSetting%1").arg(group + 1));
        QCOMPARE(heading->text(), headings[group]);
        // The line starts after the heading's trailing blanks and ends at the right margin,
        // which is the right edge of Cancel.
        QCOMPARE(line->x(), heading->geometry().right() + 1);
        QCOMPARE(line->geometry().right(), cancel->geometry().right());
        // The label must have the exact width of its text. Any extra width would push the line to
        // the right, and any less would clip the heading.
        QCOMPARE(heading->fontMetrics().horizontalAdvance(heading->text()), heading->width());
        // Dark grey across the middle of the heading, white one pixel below, both full length.
        const int y = heading->geometry().center().y();
        for (const int x : {line->x(), line->geometry().center().x(), line->geometry().right()}) {
            QCOMPARE(image.pixelColor(QPoint(x, y) * ratio), QColor(128, 128, 128));
            QCOMPARE(image.pixelColor(QPoint(x, y + 1) * ratio), QColor(Qt::white));
        }
        // The options stand indented in a column below their heading.
        const QRadioButton *first = Option(group, 0);
        QVERIFY(first->x() > heading->x());
        QVERIFY(first->y() > heading->geometry().bottom());
        QCOMPARE(Option(group, 1)->x(), first->x());
    }
}

void tst_FrmSettings::keyboardSelectsAndEnterWrites()
{
    // The digits are followed through the whole test: 012 at the start, 212 after Up, 222 and 223
    // after the two Down keys, then 023 and 021 after the two access keys.
    const auto dialog = Open("012");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);  // wraps round to the last option
    QCOMPARE(QApplication::focusWidget(), Option(0, 2));
    QCOMPARE(Checked(), QStringLiteral("212"));

    // Tab enters the next group at its selected option, changing nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Option(1, 1));
    QCOMPARE(Checked(), QStringLiteral("212"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), Option(1, 2));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Option(2, 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Checks both Down keys at once, the one in the second group (1 to 2) and the one in the third
    // (2 to 3).
    QCOMPARE(Checked(), QStringLiteral("223"));

    // Access keys select in any group; Alt+A is "&Acoustical Impedance".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    // Alt+B has just put the first group back to option 0 while the focus was in the third group.
    // Alt+A now moves the third group from 3 to 1; the second group keeps its 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QCOMPARE(Checked(), QStringLiteral("021"));
    QCOMPARE(QApplication::focusWidget(), Option(2, 1));
    // Selecting changes only the dialog. The file must still hold the starting bytes until the
    // dialog is accepted.
    QCOMPARE(ReadBytes(m_file), std::string("012"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Closing hides the dialog but does not destroy it, since the test owns it, so its result can
    // still be read.
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(ReadBytes(m_file), std::string("021"));
}

void tst_FrmSettings::okWritesTheClickedOptions()
{
    // The text after the three digits is there to show that OK replaces only those digits and
    // keeps the tail byte for byte.
    const auto dialog = Open("000 and what follows");
    QTest::mouseClick(Option(0, 1), Qt::LeftButton);
    QTest::mouseClick(Option(1, 2), Qt::LeftButton);
    QTest::mouseClick(Option(2, 4), Qt::LeftButton);
    QCOMPARE(Checked(), QStringLiteral("124"));
    QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(ReadBytes(m_file), std::string("124 and what follows"));
}

void tst_FrmSettings::cancelLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "cancel";
    QTest::newRow("Esc key") << "escape";
    QTest::newRow("window closed") << "close";
}

void tst_FrmSettings::cancelLeavesTheFileAsItWas()
{
    QFETCH(QString, how);
    // The length is given because construction from the bare literal would stop at the NUL and
    // keep only "9x7". The bytes are 3 + 1 + 4 = 8. The digits also match no option, so a dialog
    // that wrote back what it shows would change the file.
    const std::string bytes("9x7\0tail", 8);
    const auto dialog = Open(bytes);
    // The dialog opened as 220, so the two clicks give 020 and then 023. All three ways of leaving
    // therefore have a real change to discard.
    QTest::mouseClick(Option(0, 0), Qt::LeftButton);
    QTest::mouseClick(Option(2, 3), Qt::LeftButton);
    QCOMPARE(Checked(), QStringLiteral("023"));
    if (how == "cancel") {
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
    } else if (how == "escape") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        dialog->close();
    }
    // Rejected is also the result a QDialog starts with, so the value below proves little alone;
    // this check shows that the dialog really closed.
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(ReadBytes(m_file), bytes);
}

// The obstacle is made after Open(), so the dialog first reads its file as usual and only the
// write fails. The folder holds another folder, so it is not empty and a plain remove cannot clear
// it away.
void tst_FrmSettings::failedWriteKeepsTheDialogOpen()
{
    const auto dialog = Open("000");
    // The file is replaced through FLARECAL.INI.TMP; a folder of that name makes it fail.
    std::filesystem::create_directories(m_file.string() + ".TMP/in the way");
    QTest::mouseClick(Option(1, 1), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);

    // Exactly one message is expected, which also makes front() valid below.
    QCOMPARE(m_dialogs.AskedList().size(), std::size_t(1));
    const flarecal::MessageRequest &message = m_dialogs.AskedList().front().message;
    QCOMPARE(message.title, std::string("Error Saving Settings"));
    QCOMPARE(message.icon, flarecal::Icon::Stop);
    QVERIFY2(message.text.find("FLARECAL.INI") != std::string::npos, message.text.c_str());
    QVERIFY(dialog->isVisible());
    // The old contents survive the failure, and the user's choice stays on screen so that OK can
    // be tried again.
    QCOMPARE(ReadBytes(m_file), std::string("000"));
    QCOMPARE(Checked(), QStringLiteral("010"));
}

// The calculation threads are the program's own choice, not the settings file's: a group of
// its own under the three, reached by Tab and by Alt+T, with 0 shown as every core.
void tst_FrmSettings::threadsGroupSitsBelowTheSettingsGroups()
{
    const auto dialog = Open("012");
    auto *threads = dialog->findChild<QSpinBox *>(QStringLiteral("spnThreads"));
    QVERIFY(threads != nullptr);
    QCOMPARE(dialog->CalculationThreads(), 0);
    QCOMPARE(threads->text(), QStringLiteral("All cores"));
    dialog->SetCalculationThreads(4);
    QCOMPARE(threads->text(), QStringLiteral("4"));

    const auto *heading = dialog->findChild<QLabel *>(QStringLiteral("lblThreads"));
    QCOMPARE(heading->text(), QStringLiteral("Calculation threads  "));
    // Geometry is relative to the parent widget, so both positions are mapped to the dialog before
    // they are compared. Using the option's height as y gives the first row below it, and the
    // heading may start on that row at the earliest.
    const int lastOption = Option(2, 4)->mapTo(dialog.get(), QPoint(0, Option(2, 4)->height())).y();
    QVERIFY(heading->mapTo(dialog.get(), QPoint(0, 0)).y() >= lastOption);
    QVERIFY(threads->mapTo(dialog.get(), QPoint(0, 0)).y() < dialog->findChild<QPushButton *>("cmdOK")->y());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), threads);
    // One step from the 4 set above, so 5 shows that the key reached the spin box and that
    // stepping starts from the value set by the program.
    QTest::keyClick(threads, Qt::Key_Up);
    QCOMPARE(dialog->CalculationThreads(), 5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(ReadBytes(m_file), std::string("012"));  // the settings file keeps its three bytes
    // The count is still readable after the dialog has been accepted, and this is where the new
    // value is found, as the file does not carry it.
    QCOMPARE(dialog->CalculationThreads(), 5);
}

// Two controls with one access key would make Alt+key only move between them.
void tst_FrmSettings::everyAccessKeyIsItsOwn()
{
    const auto dialog = Open("012");
    QMap<QChar, QString> owner;
    // Records the access key of one text: "&Masked" gives m. A failing QVERIFY2 returns from the
    // lambda only, so the loops go on and the test is still marked as failed.
    const auto take = [&owner](const QString &text) {
        // A text without an ampersand, or with one as its last character, has no key and is passed
        // over.
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        if (amp < 0 || amp + 1 >= text.size()) {
            return;
        }
        // Access keys ignore case, so "&M" and "&m" have to count as the same key.
        const QChar key = text.at(amp + 1).toLower();
        QVERIFY2(!owner.contains(key), qPrintable(QStringLiteral("'%1' is the key of %2 and %3").arg(key).arg(owner[key], text)));
        owner[key] = text;
    };
    // QAbstractButton is the common base of the push buttons and the radio buttons, so one loop
    // covers both.
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        take(button->text());
    }
    for (const QLabel *label : dialog->findChildren<QLabel *>()) {
        // An ampersand in a label works as an access key only when the label has a buddy to pass
        // the focus to.
        if (label->buddy() != nullptr) {
            take(label->text());
        }
    }
    // Guards against an empty pass: had the searches found no texts, no clash could have been
    // reported either.
    QVERIFY(owner.size() >= 13);
}

QTEST_MAIN(tst_FrmSettings)
#include "tst_frmsettings.moc"
