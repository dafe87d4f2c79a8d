/*
 * Drives the number prompt dialog with simulated keys, clicks and pastes and checks what its field
 * accepts, what the caller gets back, and how it is laid out. Most tests build FrmInputBox
 * directly, while result() goes through QtDialogs::Prompt and so acts from a callback while the
 * dialog is open. Children are found by object name, so renaming one in the dialog breaks the
 * lookups here.
 */
#include <QtTest>

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "support/modal.h"
#include "window/ui/frminputbox.h"
#include "window/ui/qtdialogs.h"

using namespace flarecal;

namespace {

// Has a blank line and a second paragraph long enough to wrap, which the height comparison with
// the short prompts relies on.
const std::string kQesPrompt =
    "Enter Qes:\n\nQes is the driver resonant electrical Q at the driver resonance frequency, due solely to "
    "inherent electromagnetic damping.";

// Gives null when the dialog has no such child; the callers use the result unchecked.
QLineEdit *TextField(QWidget *dialog) { return dialog->findChild<QLineEdit *>(QStringLiteral("txtInput")); }

}  // namespace

class tst_FrmInputBox : public QObject {
    Q_OBJECT
private slots:
    void keyFilter_data();
    void keyFilter();
    void pasteMustPassAsAWhole();
    void result_data();
    void result();
    void promptLinesMakeTheDialogTaller();
    void tabOrder();
};

void tst_FrmInputBox::keyFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits, period and comma") << "12.5,0" << "12.5,0";
    // The letter e goes too, so exponent notation cannot be typed: "-1a2e3" leaves 1, 2 and 3.
    QTest::newRow("minus sign and letters dropped") << "-1a2e3" << "123";
    QTest::newRow("blanks and plus dropped") << " +4 " << "4";
    // keyClicks sends \b as the Backspace key: 12 becomes 1, then 3 makes 13. The filter must let
    // editing keys through.
    QTest::newRow("backspace") << "12\b3" << "13";
}

void tst_FrmInputBox::keyFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    FrmInputBox dialog("Sample", "Enter frequency:");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *field = TextField(&dialog);
    // Focus must be in the field on opening, without a click.
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), shown);
}

void tst_FrmInputBox::pasteMustPassAsAWhole()
{
    FrmInputBox dialog("Sample", "Enter frequency:");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *field = TextField(&dialog);
    QTest::keyClicks(field, "1");
    // One bad character refuses the whole paste: "2x" leaves "1" and does not give "12".
    QGuiApplication::clipboard()->setText(QStringLiteral("2x"));
    field->paste();
    QCOMPARE(field->text(), QStringLiteral("1"));
    QGuiApplication::clipboard()->setText(QStringLiteral("-5"));
    field->paste();
    QCOMPARE(field->text(), QStringLiteral("1"));
    QGuiApplication::clipboard()->setText(QStringLiteral("0,25"));
    field->paste();
    // Accepted text goes in at the cursor, behind the typed 1.
    QCOMPARE(field->text(), QStringLiteral("10,25"));
}

void tst_FrmInputBox::result_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");  // the objectName clicked, or a key
    QTest::addColumn<QString>("result");
    // Leading zeros and the comma survive, so the text is not converted to a number on the way.
    QTest::newRow("OK returns the text as typed") << "0012,50" << "cmdOK" << "0012,50";
    QTest::newRow("Enter presses OK") << "440" << "Enter" << "440";
    // OK on an empty field and Cancel both give an empty string, so a caller cannot tell them
    // apart by the result.
    QTest::newRow("OK on an empty field") << "" << "cmdOK" << "";
    QTest::newRow("Cancel") << "12" << "cmdCancel" << "";
    QTest::newRow("Esc cancels") << "12" << "Escape" << "";
}

void tst_FrmInputBox::result()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, result);
    QtDialogs dialogs;
    QString caption;
    // Registered before Prompt is called, because Prompt returns only once the dialog has closed.
    test::WhenModalOpens([&](QWidget *dialog) {
        caption = dialog->windowTitle();
        QTest::keyClicks(TextField(dialog), typed);
        if (button == QLatin1String("Enter")) {
            QTest::keyClick(TextField(dialog), Qt::Key_Return);
        } else if (button == QLatin1String("Escape")) {
            QTest::keyClick(TextField(dialog), Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        }
    });
    const std::string got = dialogs.Prompt("Convert Thiele-Small to BL", kQesPrompt);
    QCOMPARE(caption, QStringLiteral("Convert Thiele-Small to BL"));
    QCOMPARE(QString::fromStdString(got), result);
}

void tst_FrmInputBox::promptLinesMakeTheDialogTaller()
{
    const FrmInputBox one("Sample", "Enter frequency:");
    const FrmInputBox two("Sample", "Enter frequency:\nin hertz");
    const FrmInputBox gap("Sample", "Enter frequency:\n\nin hertz");
    const FrmInputBox wrapped("Convert Thiele-Small to BL", kQesPrompt);
    // Line height depends on the font, so it is measured. The lower bound matters: with a height
    // of 0 the next comparison would pass without any growth.
    const int line = two.height() - one.height();
    QVERIFY(line > 8);
    QCOMPARE(gap.height() - two.height(), line);
    QVERIFY(wrapped.height() > gap.height());
    // A long prompt grows the dialog downwards only.
    QCOMPARE(wrapped.width(), one.width());

    // Nothing overlaps, and the buttons keep their distance below the field whatever the prompt.
    for (const FrmInputBox *dialog : {&one, &gap, &wrapped}) {
        const QRect prompt = dialog->findChild<QLabel *>(QStringLiteral("lblPrompt"))->geometry();
        const QRect field = dialog->findChild<QLineEdit *>(QStringLiteral("txtInput"))->geometry();
        const QRect ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->geometry();
        const QRect cancel = dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->geometry();
        QCOMPARE(prompt.topLeft(), QPoint(16, 16));
        QCOMPARE(field.left(), 16);
        // QRect::bottom() is top + height - 1, hence the + 1. A prompt at 16 with height 20 has
        // bottom 35, so the field starts at 52.
        QCOMPARE(field.top() - (prompt.bottom() + 1), 16);
        QCOMPARE(ok.top() - (field.bottom() + 1), 16);
        QCOMPARE(cancel.top(), ok.top());
        QVERIFY(ok.right() < cancel.left());
        QCOMPARE(dialog->height() - (ok.bottom() + 1), 16);
        QCOMPARE(dialog->width() - (field.right() + 1), 16);
        // Correct gaps alone would not reveal a label too short for its wrapped text.
        QVERIFY(prompt.height() >= dialog->findChild<QLabel *>(QStringLiteral("lblPrompt"))->heightForWidth(prompt.width()));
    }
}

void tst_FrmInputBox::tabOrder()
{
    FrmInputBox dialog("Sample", "Enter frequency:");
    dialog.show();
    // Waits for activation, since focusWidget() is null while no window of the application has the
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtInput"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdOK"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdCancel"));
    // The third Tab wraps round to the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtInput"));
}

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_FrmInputBox)
#include "tst_frminputbox.moc"
