/*
 * Tests the horn segment wizard at two levels. Most tests build the form and its window over a
 * fake input window, send mouse and key events, and compare the widgets with the form, which holds
 * the target, the texts and the way of closing. The last test goes through OpenWizard instead and
 * checks what arrives back in the input window. The family name selects the starting record and
 * the field in focus, and from these follow the rows and options expected.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <optional>

#include "../support/fakeinputwindow.h"
#include "model/fieldtext.h"
#include "window/ui/qtsupport.h"
#include "support/modal.h"
#include "tools/ui/frmwizard.h"
#include "tools/wizard.h"

using namespace flarecal;
using flarecal::testing::FakeInputWindow;

namespace {

// Gives a number the two-decimal form that the record's fields hold, so the fixtures look like
// values the program has formatted itself.
std::string Shown(double value) { return FormatField(value, Pattern::Fixed2); }

// A single-segment horn of `label` ("HYP:" or "TRA:") with the given S1, S2, and L12 or F12.
FieldSet SingleSegment(const char *label, double S1, double S2, int index, double value)
{
    // Starts from the default record so that the fields outside 4 to 19 keep sensible values. The
    // zeros must be written before S1, S2 and the length or flare field, or they would wipe those
    // out.
    FieldSet fields = DefaultRecord();
    for (int i = 4; i <= 19; ++i) {
        fields.SetText(i, Shown(0));
    }
    fields.SetText(field::S1, Shown(S1));
    fields.SetText(field::S2, Shown(S2));
    fields.SetText(index, Shown(value));
    // The flare family is stored as the caption of the L12 field. L23 gets its plain caption, so
    // no family is named for the second segment.
    fields.SetCaption(field::L12, label);
    fields.SetCaption(field::L23, "L23:");
    return fields;
}

// The input windows of the four families, and the field the wizard is opened from.
struct Design {
    FieldSet fields;
    // Index of the field that has the focus when the wizard opens; with the same record it decides
    // which segment is meant.
    int f;
};

// CON and EXP use the same default record and differ in the focused field alone, 5 or 10. Any name
// other than the first three gives the tractrix design, so a misspelt family is not reported here.
Design DesignOf(const QString &family)
{
    if (family == QLatin1String("CON")) {
        return {DefaultRecord(), 5};
    }
    if (family == QLatin1String("EXP")) {
        return {DefaultRecord(), 10};
    }
    if (family == QLatin1String("HYP")) {
        FieldSet fields = SingleSegment("HYP:", 50, 500, field::L12, 60);
        fields.SetText(field::FLA, Shown(0.5));
        return {fields, 11};
    }
    return {SingleSegment("TRA:", 100, 5000, field::F12, 100), 4};
}

// Ends the test program with the child's name when it is absent, so the helpers below can be
// chained without null checks.
template <class T>
T *Child(QWidget *window, const QString &name)
{
    T *child = window->findChild<T *>(name);
    if (child == nullptr) {
        qFatal("no child %s", qPrintable(name));
    }
    return child;
}

// These helpers build the object names from the row number, counted from 0, so label, field and
// option with the same number belong to one row.
QLineEdit *Field(QWidget *w, int i) { return Child<QLineEdit>(w, QStringLiteral("txtHp%1").arg(i)); }
QLabel *Label(QWidget *w, int i) { return Child<QLabel>(w, QStringLiteral("lblHp%1").arg(i)); }
QRadioButton *Option(QWidget *w, int i) { return Child<QRadioButton>(w, QStringLiteral("optHp%1").arg(i)); }
QPushButton *Button(QWidget *w, const char *name) { return Child<QPushButton>(w, QLatin1String(name)); }

// An option without a caption takes a click on its round indicator only, at its left.
void ClickOption(QRadioButton *option)
{
    // The point is the centre of a square as high as the button at its left edge: for a height of
    // 20 it is (10, 10). A click in the middle of the widget, the default of mouseClick, could
    // miss the indicator.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(option->height() / 2, option->height() / 2));
}

// The wizard of one design on its own, without OpenWizard around it.
struct OpenWizardWindow {
    // The order matters: the focus is set first, then the form is built on the input window, then
    // the window on the form.
    explicit OpenWizardWindow(const QString &family) : window(DesignOf(family).fields)
    {
        window.Focus(DesignOf(family).f);
        form.emplace(window, family.toStdString());
        frm.emplace(*form);
        frm->show();
        frm->activateWindow();  // also where no window manager activates it (Xvfb)
    }
    // Members are destroyed in reverse order, so the window goes before the form it shows, and the
    // form before the input window it works on. The optionals allow the last two to be built after
    // the focus is set.
    FakeInputWindow window;
    std::optional<WizardForm> form;
    std::optional<FrmWizard> frm;
};

// Saves a picture of the window when FLARECAL_SCREENSHOTS names a folder.
void Screenshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("FLARECAL_SCREENSHOTS");
    if (!folder.isEmpty()) {
        // The outcome of save() is not checked, so a folder that cannot be written leaves out the
        // picture without failing the test.
        window.grab().save(folder + QStringLiteral("/frmwizard-") + name + QStringLiteral(".png"));
    }
}

}  // namespace

class tst_FrmWizard : public QObject {
    Q_OBJECT
private slots:
    void showsTheFamily_data() { Families(); }
    void showsTheFamily();
    void calculateAndSave_data() { Families(); }
    void calculateAndSave();
    void keysFilterAndMove();
    void rejectedEntryBlocksCalculate();
    void optionClickMovesTheTarget();
    void escapeCancels();
    void openWizardShowsTheWindowModally();

private:
    static void Families();
};

// The rows and options columns count the visible ones. Conical has an option beside each of its
// four rows; in the other families the last row has none, as with the 6 rows and 5 options of the
// hyperbolic one.
void tst_FrmWizard::Families()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("options");
    QTest::newRow("conical") << "CON" << "Horn Segment Wizard - Conical Flare" << 4 << 4;
    QTest::newRow("exponential") << "EXP" << "Horn Segment Wizard - Exponential Flare" << 5 << 4;
    QTest::newRow("hyperbolic") << "HYP" << "Horn Segment Wizard - Hyperbolic-Exponential Flare" << 6 << 5;
    QTest::newRow("tractrix") << "TRA" << "Horn Segment Wizard - Tractrix Flare" << 5 << 4;
}

void tst_FrmWizard::showsTheFamily()
{
    QFETCH(QString, family);
    QFETCH(QString, caption);
    QFETCH(int, rows);
    QFETCH(int, options);
    OpenWizardWindow open(family);
    FrmWizard &frm = *open.frm;
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QCOMPARE(frm.windowTitle(), caption);
    QCOMPARE(Button(&frm, "cmdCalculate")->text(), QStringLiteral("&Calculate"));
    QCOMPARE(Button(&frm, "cmdSave")->text(), QStringLiteral("&Save"));
    QCOMPARE(Button(&frm, "cmdCancel")->text(), QStringLiteral("Cancel"));
    QVERIFY(!Button(&frm, "cmdSave")->isEnabled());
    QTRY_VERIFY(Field(&frm, 0)->hasFocus());

    const QRect inside = frm.rect();
    const QFontMetrics fixed(Field(&frm, 0)->font());
    // A narrow and a wide character of equal advance mean a fixed-pitch font, in which values
    // padded with spaces line up at the decimal point.
    QVERIFY(fixed.horizontalAdvance(QLatin1Char('1')) == fixed.horizontalAdvance(QLatin1Char('W')));
    for (int i = 0; i < kWizardFields; ++i) {
        QLabel *label = Label(&frm, i);
        QLineEdit *field = Field(&frm, i);
        QCOMPARE(field->isVisible(), i < rows);
        QCOMPARE(label->isVisible(), i < rows);
        if (i >= rows) {
            continue;
        }
        // The form is the reference here: the window must show its texts and enabled state
        // unchanged, so a change of wording in the form needs no change in this loop.
        QCOMPARE(label->text(), ToQString(open.form->Label(i)));
        QCOMPARE(field->text(), ToQString(open.form->Text(i)));
        QCOMPARE(field->isEnabled(), open.form->FieldEnabled(i));
        // Rows line up: label, field and option on one line, each column at one left edge.
        QCOMPARE(label->geometry().center().y(), field->geometry().center().y());
        QCOMPARE(field->x(), Field(&frm, 0)->x());
        QCOMPARE(label->x(), Label(&frm, 0)->x());
        QVERIFY(label->geometry().right() < field->x());
        // Nothing clipped: captions and eight characters fit, everything lies inside the window.
        QVERIFY(label->sizeHint().width() <= label->width());
        // 99999.99 is the largest value a field accepts and fills all eight characters, so
        // whatever is accepted can be read in full.
        QVERIFY(fixed.horizontalAdvance(QStringLiteral("99999.99")) <= field->contentsRect().width());
        QVERIFY(inside.contains(label->geometry()));
        QVERIFY(inside.contains(field->geometry()));
        if (i > 0) {
            QVERIFY(field->y() > Field(&frm, i - 1)->geometry().bottom());
        }
    }
    for (int i = 0; i < kWizardOptions; ++i) {
        QRadioButton *option = Option(&frm, i);
        QCOMPARE(option->isVisible(), i < options);
        if (i >= options) {
            continue;
        }
        QCOMPARE(option->text(), ToQString(open.form->OptionCaption(i)));
        QCOMPARE(option->isChecked(), open.form->OptionSelected(i));
        QCOMPARE(option->geometry().center().y(), Field(&frm, i)->geometry().center().y());
        QCOMPARE(option->x(), Option(&frm, 0)->x());
        QVERIFY(option->x() > Field(&frm, i)->geometry().right());
        QVERIFY(inside.contains(option->geometry()));
    }
    const int target = open.form->Target();
    // The caption marks the selected option, the one whose field is to be calculated.
    QCOMPARE(Option(&frm, target)->text(), QStringLiteral(" Calculate "));
    QVERIFY(Option(&frm, target)->sizeHint().width() <= Option(&frm, target)->width());
    const int lastRowBottom = Field(&frm, rows - 1)->geometry().bottom();
    for (const char *name : {"cmdCalculate", "cmdSave", "cmdCancel"}) {
        QPushButton *button = Button(&frm, name);
        QVERIFY(inside.contains(button->geometry()));
        QVERIFY(button->y() > lastRowBottom);
        QVERIFY(button->sizeHint().width() <= button->width());
    }
    Screenshot(frm, family);
}

void tst_FrmWizard::calculateAndSave()
{
    QFETCH(QString, family);
    OpenWizardWindow open(family);
    FrmWizard &frm = *open.frm;
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    const int target = open.form->Target();
    // The target is empty until it has been calculated, so the text found after the click must
    // come from the calculation.
    QVERIFY(Field(&frm, target)->text().isEmpty());

    QTest::mouseClick(Button(&frm, "cmdCalculate"), Qt::LeftButton);
    QCOMPARE(Field(&frm, target)->text(), ToQString(open.form->RememberedTarget()));
    // The comparison above would also hold if both texts were empty; this rules that out.
    QVERIFY(!Field(&frm, target)->text().isEmpty());
    QVERIFY(Button(&frm, "cmdSave")->isEnabled());
    QVERIFY(!Button(&frm, "cmdCalculate")->isEnabled());
    // After a calculation the two buttons change places: Calculate is disabled and Save takes the
    // focus, so the space bar below can press it.
    QVERIFY(Button(&frm, "cmdSave")->hasFocus());
    Screenshot(frm, family + QStringLiteral("-calculated"));

    QTest::keyClick(Button(&frm, "cmdSave"), Qt::Key_Space);
    QCOMPARE(frm.result(), int(QDialog::Accepted));
    QVERIFY(!frm.isVisible());
    QCOMPARE(open.form->Closed(), WizardForm::Closing::Saved);
    QCOMPARE(open.window.resultsHidden, 1);
    // For these two families the saved caption names the flare, such as "HYP:"; the other two are
    // not checked for it.
    if (family == QLatin1String("HYP") || family == QLatin1String("TRA")) {
        QCOMPARE(ToQString(open.window.Fields().Caption(field::L12)), family + QLatin1Char(':'));
    }
}

void tst_FrmWizard::keysFilterAndMove()
{
    OpenWizardWindow open(QStringLiteral("TRA"));  // L12 (field 2) is the target
    FrmWizard &frm = *open.frm;
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    QLineEdit *s2 = Field(&frm, 1);
    // A line edit selects its whole text when it gets the focus by Tab, which the next check waits
    // for.
    s2->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(s2->selectedText(), s2->text());
    // Regression: a letter typed first over the selected, right-aligned text got in ("b12").
    QTest::keyClicks(s2, QStringLiteral("b12"));
    QCOMPARE(s2->text(), QStringLiteral("12"));
    s2->selectAll();
    QTest::keyClicks(s2, QStringLiteral("45a0-0,5"));  // the letter and the minus sign are dropped
    // The keys arrive one at a time: 4 and 5 stay, a is dropped, 0 stays, the minus is dropped,
    // and 0, comma and 5 follow. The comma is kept while typing and read as the decimal sign when
    // the field is left.
    QCOMPARE(s2->text(), QStringLiteral("4500,5"));
    QTest::keyClick(s2, Qt::Key_Down);  // over the target L12 to F12
    // Field 2 is the target and disabled, so Down goes from 1 straight to 3. Leaving the field
    // also formats the entry to eight characters.
    QVERIFY(Field(&frm, 3)->hasFocus());
    QCOMPARE(s2->text(), QStringLiteral(" 4500.50"));
    // Although the tractrix has a fifth row, the move from field 3 goes to field 0; Up then takes
    // the same way back.
    QTest::keyClick(Field(&frm, 3), Qt::Key_Return);  // Enter wraps to S1
    QVERIFY(Field(&frm, 0)->hasFocus());
    QTest::keyClick(Field(&frm, 0), Qt::Key_Up);
    QVERIFY(Field(&frm, 3)->hasFocus());
    QVERIFY(frm.isVisible());  // Enter moved the focus; it pressed no button
}

void tst_FrmWizard::rejectedEntryBlocksCalculate()
{
    OpenWizardWindow open(QStringLiteral("EXP"));
    FrmWizard &frm = *open.frm;
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    // In this design the segment runs from S2 to S3, so S2 is row 0, whereas it is row 1 in the
    // tractrix test.
    QLineEdit *s2 = Field(&frm, 0);
    QTRY_VERIFY(s2->hasFocus());
    s2->selectAll();
    QTest::keyClicks(s2, QStringLiteral("123456"));
    QTest::mouseClick(Button(&frm, "cmdCalculate"), Qt::LeftButton);
    // 123456 is above the limit, so the click on Calculate ends in the message, the old 300.00 is
    // put back and selected for retyping, and the focus stays. The fake window records the
    // message, so no message box has to be answered.
    QCOMPARE(open.window.dialogs.LastMessage(), std::string("S2 cannot be greater than 99999.99."));
    QCOMPARE(s2->text(), QStringLiteral("  300.00"));
    QVERIFY(s2->hasFocus());
    QTRY_COMPARE(s2->selectedText(), s2->text());
    QVERIFY(Field(&frm, 3)->text().isEmpty());  // nothing was calculated
    QVERIFY(!Button(&frm, "cmdSave")->isEnabled());
}

void tst_FrmWizard::optionClickMovesTheTarget()
{
    OpenWizardWindow open(QStringLiteral("EXP"));
    FrmWizard &frm = *open.frm;
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    // The wizard opens with row 3 as the target; the click moves it to row 1.
    ClickOption(Option(&frm, 1));
    QCOMPARE(open.form->Target(), 1);
    QVERIFY(Option(&frm, 1)->isChecked());
    QVERIFY(!Option(&frm, 3)->isChecked());
    QCOMPARE(Option(&frm, 1)->text(), QStringLiteral(" Calculate "));
    QCOMPARE(Option(&frm, 3)->text(), QString());
    QVERIFY(!Field(&frm, 1)->isEnabled());
    QVERIFY(Field(&frm, 1)->text().isEmpty());
    QVERIFY(Field(&frm, 3)->isEnabled());
    // The former target becomes an input and needs a value, so it shows the flare frequency
    // belonging to the original segment.
    QCOMPARE(Field(&frm, 3)->text(), QStringLiteral("   49.42"));
    QTest::mouseClick(Button(&frm, "cmdCalculate"), Qt::LeftButton);
    // The exponent is about 2.70798 and its exponential about 14.9989, which times 300 gives
    // 4499.68. The original 4500 does not return exactly because 49.42 is rounded to two decimals.
    QCOMPARE(Field(&frm, 1)->text(), QStringLiteral(" 4499.68"));  // 300 exp(4 pi 49.42 x 150 / 34400)
}

void tst_FrmWizard::escapeCancels()
{
    OpenWizardWindow open(QStringLiteral("CON"));
    FrmWizard &frm = *open.frm;
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    QTest::keyClick(Field(&frm, 0), Qt::Key_Escape);
    // The dialog's result and the form's way of closing are separate records, so both are checked;
    // they have to agree.
    QCOMPARE(frm.result(), int(QDialog::Rejected));
    QVERIFY(!frm.isVisible());
    QCOMPARE(open.form->Closed(), WizardForm::Closing::Cancelled);
}

void tst_FrmWizard::openWizardShowsTheWindowModally()
{
    FakeInputWindow window;  // the default record: exponential segment 2 from 300 to 4500
    window.Focus(field::S3);
    QtWizardWindow wizardWindow;
    QString title;
    // Armed before OpenWizard, which returns once the window is closed. The title is copied out
    // because it is compared after that.
    test::WhenModalOpens([&title](QWidget *dialog) {
        title = dialog->windowTitle();
        QLineEdit *s2 = Field(dialog, 0);
        s2->setFocus(Qt::TabFocusReason);
        s2->selectAll();
        QTest::keyClicks(s2, QStringLiteral("320"));
        // The typed 320 is still unformatted in the focused field; the click on Calculate has to
        // take it over first, which the saved "  320.00" confirms.
        QTest::mouseClick(Button(dialog, "cmdCalculate"), Qt::LeftButton);
        QTest::mouseClick(Button(dialog, "cmdSave"), Qt::LeftButton);
    });
    OpenWizard(window, wizardWindow);
    QCOMPARE(title, QStringLiteral("Horn Segment Wizard - Exponential Flare"));
    QCOMPARE(window.Fields().Text(field::S2b), std::string("  320.00"));
    QCOMPARE(window.Fields().Text(field::S2), std::string("  320.00"));  // the mouth of segment 1 joins it
    // Saving changes two fields, yet the rules of the input window run once for the whole change.
    QCOMPARE(window.rulesRuns, 1);
    // The focus is back on the field the wizard was opened from.
    QCOMPARE(window.focus, FocusTarget::OnField(field::S3));
}

QTEST_MAIN(tst_FrmWizard)
#include "tst_frmwizard.moc"
