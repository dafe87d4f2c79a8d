// The main window end to end, on a temporary data folder: typing through the key filter, Tab
// and Enter, a rejected entry, the record commands with their questions, the flare keys,
// Calculate with its question, the result pages and their keys, Options, Compare, Sample, the
// schematic's component label and the exit with its compaction.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/frminput.h"
#include "app/preferences.h"
#include "app/resultpage.h"
#include "records/datadir.h"
#include "records/record.h"
#include "results/resultpages.h"
#include "support/modal.h"

using flarecal::FrmInput;
using flarecal::test::WhenModalOpens;

namespace {

std::string ReadBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text of field `index` (0 to 33) in record `number` (from 1) of a record file's bytes.
std::string StoredField(const std::string &bytes, int number, int index)
{
    return bytes.substr(static_cast<std::size_t>(number - 1) * flarecal::kRecordSize + static_cast<std::size_t>(index) * 8, 8);
}

char StoredDeleteFlag(const std::string &bytes, int number)
{
    return bytes[static_cast<std::size_t>(number) * flarecal::kRecordSize - 1];
}

}  // namespace

class tst_FrmInput : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsOnTheDefaultRecord();
    void counterHoldsSevenDigitCounts();
    void gridLinesUpAndEightCharactersFit();
    void typingGoesThroughTheKeyFilter_data();
    void typingGoesThroughTheKeyFilter();
    void tabAndEnterFollowTheTabOrder();
    void rejectedEntryIsReportedAndRestored();
    void addEditAndEscape();
    void previousAsksToSaveTheChanges();
    void deleteAsksForConfirmation();
    void pageKeysMoveOneRecordEach();
    void flareKeysChooseTheFlare_data();
    void flareKeysChooseTheFlare();
    void doubleClicksOnLabels();
    void notesFollowThePointer();
    void calculateAsksAboutMaskingAndShowsTheResults();
    void calculateShowsProgressAndTheBusyPointer();
    void calculationErrorLeavesTheWindowUsable();
    void functionKeysAndEscapeSwitchPages();
    void menuShortcutsFollowTheMenus();
    void optionsAreSavedAndUsedByTheNextCalculate();
    void compareAfterTwoRuns();
    void exportWritesWhatTheWindowShows();
    void sampleShowsTheValueAndTheMarker();
    void pointerOverTheSchematicNamesTheComponent();
    void exitCompactsTheRecordFile();
    void hardLinksAreKeptUnlessOptionsSayOtherwise();
    void toolWindowsOpenFromTheMenus();

private:
    void Open();
    QLineEdit *Field(int index) const { return Child<QLineEdit>(QStringLiteral("txtHp%1").arg(index)); }
    QLabel *Label(int index) const { return Child<QLabel>(QStringLiteral("lblHp%1").arg(index)); }
    QPushButton *Button(const char *name) const { return Child<QPushButton>(QLatin1String(name)); }
    QAction *Action(const QString &name) const { return Child<QAction>(name); }
    flarecal::ResultPage *Page(int window) const
    {
        return Child<flarecal::ResultPage>(QStringLiteral("picChild%1").arg(window));
    }
    template <class T>
    T *Child(const QString &name) const
    {
        T *child = m_window->findChild<T *>(name);
        if (child == nullptr) {
            qFatal("no child %s", qPrintable(name));
        }
        return child;
    }
    QString FocusName() const
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus != nullptr ? focus->objectName() : QString();
    }
    QString PageInFront() const;
    /// Presses `key` where the keyboard focus is, as the user does, once the window is back in
    /// front after a message box.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
    /// Clicks into `field` unless it has the focus already (the click would only move the
    /// cursor), which selects its text, and types `text`.
    void Type(int field, const QString &text) const
    {
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        if (!Field(field)->hasFocus()) {
            QTest::mouseClick(Field(field), Qt::LeftButton);
        }
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    /// The focus after the window has come back to the front.
    QString FocusAfterBox() const
    {
        return QTest::qWaitForWindowActive(m_window.get()) ? FocusName() : QStringLiteral("<window not active>");
    }
    /// A double-click as the system delivers it: press, release, double-click, release.
    static void DoubleClick(QWidget *widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton);
        QTest::mouseDClick(widget, Qt::LeftButton);
        QTest::mouseRelease(widget, Qt::LeftButton);
    }
    /// Answers the next message box with `button` and keeps its text.
    void AnswerBox(QMessageBox::StandardButton button);
    /// Calculates the record shown, answering the masking question of the default record.
    void CalculateDefault();
    std::string RecordBytes() const { return ReadBytes(m_folder / std::string(flarecal::kRecordFileName)); }

    std::unique_ptr<QTemporaryDir> m_root;
    std::filesystem::path m_folder;
    std::unique_ptr<FrmInput> m_window;
    QStringList m_boxes;  // the texts of the message boxes answered, in order
};

void tst_FrmInput::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    qputenv("FLARECAL_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("Flarecal"))));
    m_folder = flarecal::DataDirectory();
    m_boxes.clear();
    Open();
}

void tst_FrmInput::Open()
{
    m_window = std::make_unique<FrmInput>(m_folder);
    QVERIFY(m_window->Start());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_FrmInput::cleanup()
{
    m_window.reset();  // the window goes without the exit question; the file stays as written
    QVERIFY2(QApplication::overrideCursor() == nullptr, "the busy pointer was left on");
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

QString tst_FrmInput::PageInFront() const
{
    // The page a click in the middle of the window lands on.
    const QWidget *stack = Child<QWidget>(QStringLiteral("pageStack"));
    for (const QWidget *at = stack->childAt(stack->rect().center()); at != nullptr; at = at->parentWidget()) {
        if (at->objectName().startsWith(QLatin1String("picChild"))) {
            return at->objectName();
        }
    }
    return {};
}

void tst_FrmInput::AnswerBox(QMessageBox::StandardButton button)
{
    WhenModalOpens([this, button](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (box == nullptr) {
            m_boxes.append(QStringLiteral("<not a message box: %1>").arg(dialog->objectName()));
            dialog->close();
            return;
        }
        m_boxes.append(box->text());
        box->button(button)->click();
    });
}

void tst_FrmInput::CalculateDefault()
{
    AnswerBox(QMessageBox::Yes);
    QTest::mouseClick(Button("cmdCalculate"), Qt::LeftButton);
    QTRY_VERIFY(!m_boxes.isEmpty());
    QCOMPARE(m_boxes.last(), QStringLiteral("Do you want to mask throat chamber and rear compression chamber resonances?"));
}

// ---- Start-up and layout ------------------------------------------------------------------------

// A file of a million records (sparse: zero bytes between the first and the last) shows its
// whole "Record N of M" in the counter, which was cut at both ends; the buttons keep their
// captions and do not overlap it.
void tst_FrmInput::counterHoldsSevenDigitCounts()
{
    m_window.reset();
    const std::filesystem::path file = m_folder / std::string(flarecal::kRecordFileName);
    const std::string record = RecordBytes();
    QCOMPARE(record.size(), flarecal::kRecordSize);
    {
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(999999 * flarecal::kRecordSize));
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    Open();
    Press(Qt::Key_End);
    auto *counter = Child<QLabel>(QStringLiteral("pnlCounter"));
    QCOMPARE(counter->text(), QStringLiteral("Record 1000000 of 1000000"));
    QVERIFY(counter->fontMetrics().horizontalAdvance(counter->text()) <= counter->contentsRect().width());
    QCOMPARE(counter->font().pointSizeF(), m_window->font().pointSizeF());  // not shrunk for seven digits
    QWidget *before = Button("cmdDelete");
    QWidget *after = Button("cmdCalculate");
    QVERIFY(before->geometry().right() < counter->geometry().left());
    QVERIFY(counter->geometry().right() < after->geometry().left());
    for (const char *name : {"cmdPrevious", "cmdNext", "cmdEdit", "cmdAdd", "cmdDelete", "cmdCalculate"}) {
        QPushButton *button = Button(name);
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) < button->width() - 8, name);
    }
}

void tst_FrmInput::startsOnTheDefaultRecord()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Flarecal - Input Parameters"));
    QCOMPARE(PageInFront(), QStringLiteral("picChild1"));
    QCOMPARE(Child<QLabel>(QStringLiteral("pnlCounter"))->text(), QStringLiteral("Record 1 of 1"));
    QCOMPARE(FocusName(), QStringLiteral("cmdCalculate"));
    QCOMPARE(Field(1)->text(), QStringLiteral("34400.00"));
    QCOMPARE(Field(0)->text(), QStringLiteral("0.5 x Pi"));
    QCOMPARE(Label(6)->text(), QStringLiteral("CON:"));
    QVERIFY(!Field(0)->isEnabled());
    for (const char *disabled : {"cmdPrevious", "cmdNext", "cmdEdit", "cmdDelete"}) {
        QVERIFY2(!Button(disabled)->isEnabled(), disabled);
    }
    QVERIFY(Button("cmdAdd")->isEnabled());

    QCOMPARE(Action(QStringLiteral("mnuChild1"))->text(), QStringLiteral("&1  Input Parameters"));
    QVERIFY(Action(QStringLiteral("mnuChild1"))->isChecked());
    for (int window = 2; window <= 6; ++window) {
        QVERIFY(!Action(QStringLiteral("mnuChild%1").arg(window))->isVisible());
    }
    QVERIFY(Action(QStringLiteral("mnuToolsWizard"))->isVisible());
    QVERIFY(!Action(QStringLiteral("mnuToolsWizard"))->isEnabled());
    QVERIFY(!Action(QStringLiteral("mnuToolsSample"))->isVisible());
    QVERIFY(Action(QStringLiteral("mnuToolsSchematic"))->isEnabled());
    QCOMPARE(Action(QStringLiteral("mnuToolsExport"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));

    // The window opens at the page's size below the menu bar, its smallest size, and can grow.
    const QWidget *stack = Child<QWidget>(QStringLiteral("pageStack"));
    const flarecal::ScreenMetrics metrics = flarecal::MetricsOf(*m_window);
    QCOMPARE(stack->size(), QSize(metrics.PixelsX(flarecal::kPageWidth), metrics.PixelsY(flarecal::kPageHeight)));
    QCOMPARE(m_window->height(), m_window->menuBar()->height() + stack->height());
    QCOMPARE(m_window->minimumSize(), m_window->size());
    QVERIFY(m_window->maximumWidth() > m_window->width() && m_window->maximumHeight() > m_window->height());
}

void tst_FrmInput::gridLinesUpAndEightCharactersFit()
{
    for (int i = 0; i < 34; ++i) {
        const QLineEdit *field = Field(i);
        QVERIFY2(field->fontInfo().fixedPitch(), qPrintable(field->objectName()));
        // The widest text a field shows, whole, inside the frame and the text margins.
        const int room = field->width() - 2 * 2 - 2 * 2;
        QVERIFY2(field->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) <= room, qPrintable(field->objectName()));
        // A label stands left of its field, in the same row.
        QCOMPARE(Label(i)->geometry().top(), field->geometry().top());
        QVERIFY(Label(i)->geometry().right() < field->geometry().left());
        // Fields of one column share their left edge, fields of one row their top.
        QCOMPARE(field->x(), Field(i < 28 ? i % 4 : (i - 28) % 3)->x());
        QCOMPARE(field->y(), Field(i < 28 ? i - i % 4 : i - (i - 28) % 3)->y());
    }
    QCOMPARE(Label(35)->geometry(), Field(6)->geometry());
    const QRect page = Child<QWidget>(QStringLiteral("picChild1"))->rect();
    for (const char *name : {"txtHp34", "cmdPrevious", "cmdCalculate", "pnlCounter", "pnlMessage", "lblMsg1", "lblMsg2"}) {
        QVERIFY2(page.contains(Child<QWidget>(QLatin1String(name))->geometry()), name);
    }
}

// ---- Typing -------------------------------------------------------------------------------------

void tst_FrmInput::typingGoesThroughTheKeyFilter_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ANG takes 0, 1, 2, 4, 5 and separators only") << 0 << "3a5" << "5";
    QTest::newRow("a number field drops letters and signs") << 1 << "34-5x00,5" << "34500,5";
    QTest::newRow("CMS takes signs and turns e into E") << 21 << "3.3e-4" << "3.3E-4";
    QTest::newRow("the comment takes every character") << 34 << "Horn #2: 3/4 wave" << "Horn #2: 3/4 wave";
    QTest::newRow("Backspace removes the character before the cursor") << 23 << "8.21\b5" << "8.25";
}

void tst_FrmInput::typingGoesThroughTheKeyFilter()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(FocusName(), QStringLiteral("txtHp0"));
    if (field != 0) {
        QTest::mouseClick(Field(field), Qt::LeftButton);
    }
    QCOMPARE(Field(field)->selectedText(), Field(field)->text());  // the focus selects the whole text
    for (const QChar c : typed) {
        if (c == QLatin1Char('\b')) {
            Press(Qt::Key_Backspace);
        } else {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
    }
    QCOMPARE(Field(field)->text(), shown);  // the first key replaced the selected text
}

void tst_FrmInput::tabAndEnterFollowTheTabOrder()
{
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(FocusName(), QStringLiteral("txtHp0"));
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("txtHp4"));
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("txtHp5"));
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("txtHp6"));
    Press(Qt::Key_Tab);  // F12 is derived for a conical segment: skipped
    QCOMPARE(FocusName(), QStringLiteral("txtHp9"));
    Press(Qt::Key_Backtab);
    QCOMPARE(FocusName(), QStringLiteral("txtHp6"));

    // From the comment on to VEL; from the last enabled field (S4 of row 5) round to ANG.
    QTest::mouseClick(Field(34), Qt::LeftButton);
    Press(Qt::Key_Enter);
    QCOMPARE(FocusName(), QStringLiteral("txtHp1"));
    QTest::mouseClick(Field(16), Qt::LeftButton);
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("txtHp0"));
    QCOMPARE(Field(0)->selectedText(), QStringLiteral("0.5 x Pi"));

    // Down and Up move by column.
    Press(Qt::Key_Down);
    QCOMPARE(FocusName(), QStringLiteral("txtHp4"));
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    QCOMPARE(FocusName(), QStringLiteral("txtHp27"));
}

void tst_FrmInput::rejectedEntryIsReportedAndRestored()
{
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    Type(1, QStringLiteral("0"));
    AnswerBox(QMessageBox::Ok);
    Press(Qt::Key_Tab);
    QCOMPARE(m_boxes, QStringList{QStringLiteral("VEL cannot be less than 0.01.")});
    QCOMPARE(FocusAfterBox(), QStringLiteral("txtHp1"));
    QCOMPARE(Field(1)->text(), QStringLiteral("34400.00"));
    QCOMPARE(Field(1)->selectedText(), QStringLiteral("34400.00"));

    // Clicking another field commits too: the box comes up and the focus stays.
    Type(1, QStringLiteral("0"));
    AnswerBox(QMessageBox::Ok);
    QTest::mouseClick(Field(2), Qt::LeftButton);
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(FocusAfterBox(), QStringLiteral("txtHp1"));
    QCOMPARE(Field(1)->selectedText(), QStringLiteral("34400.00"));

    // A command button commits first, and its command does nothing after a rejected entry.
    Type(1, QStringLiteral("0"));
    AnswerBox(QMessageBox::Ok);
    QTest::mouseClick(Button("cmdPrevious"), Qt::LeftButton);
    QCOMPARE(m_boxes.size(), 3);
    QCOMPARE(FocusAfterBox(), QStringLiteral("txtHp1"));
    QCOMPARE(Child<QLabel>(QStringLiteral("pnlCounter"))->text(), QStringLiteral("Record 2 of 2"));

    // Once the field holds an accepted value the focus moves on.
    Type(1, QStringLiteral("34000"));
    Press(Qt::Key_Tab);
    QCOMPARE(Field(1)->text(), QStringLiteral("34000.00"));
    QCOMPARE(FocusName(), QStringLiteral("txtHp2"));
    QCOMPARE(m_boxes.size(), 3);
}

// ---- Record commands ----------------------------------------------------------------------------

void tst_FrmInput::addEditAndEscape()
{
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(Child<QLabel>(QStringLiteral("pnlCounter"))->text(), QStringLiteral("Record 2 of 2"));
    QCOMPARE(Field(34)->text(), QStringLiteral("NEW RECORD"));
    QCOMPARE(Field(34)->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(Child<QWidget>(QStringLiteral("pnlMessageText"))->property("text").toString(),
             QStringLiteral(" ANG   Pi / 2 steradians solid radiation angle  (eighth space = corner)"));
    QCOMPARE(RecordBytes().size(), 2 * flarecal::kRecordSize);

    // Esc throws the typed value away: the stored record comes back and edit mode ends.
    Type(1, QStringLiteral("33000"));
    Press(Qt::Key_Escape);
    QCOMPARE(Field(1)->text(), QStringLiteral("34400.00"));
    QVERIFY(!Field(1)->isEnabled());
    QCOMPARE(FocusName(), QStringLiteral("cmdPrevious"));  // the first control that can take it
    QVERIFY(Button("cmdEdit")->isEnabled());

    // Edit opens the same record again; a typed comment is kept in black.
    QTest::mouseClick(Button("cmdEdit"), Qt::LeftButton);
    QCOMPARE(FocusName(), QStringLiteral("txtHp0"));
    QVERIFY(!Button("cmdEdit")->isEnabled());
    Type(34, QStringLiteral("Bass horn"));
    QCOMPARE(Field(34)->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));  // still the new record's
    Press(Qt::Key_Escape);
    QCOMPARE(FocusName(), QStringLiteral("cmdEdit"));
    QCOMPARE(Field(34)->text(), QStringLiteral("NEW RECORD"));
}

void tst_FrmInput::previousAsksToSaveTheChanges()
{
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    Type(1, QStringLiteral("34000"));
    AnswerBox(QMessageBox::Yes);
    QTest::mouseClick(Button("cmdPrevious"), Qt::LeftButton);
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Save changes to current record?")});
    QCOMPARE(Child<QLabel>(QStringLiteral("pnlCounter"))->text(), QStringLiteral("Record 1 of 2"));
    QCOMPARE(Field(1)->text(), QStringLiteral("34400.00"));
    QCOMPARE(StoredField(RecordBytes(), 2, 1), std::string("34000.00"));

    QTest::mouseClick(Button("cmdNext"), Qt::LeftButton);
    QCOMPARE(Field(1)->text(), QStringLiteral("34000.00"));
    QCOMPARE(Field(34)->text(), QStringLiteral("NEW RECORD"));
    QCOMPARE(FocusAfterBox(), QStringLiteral("cmdPrevious"));
    QCOMPARE(m_boxes.size(), 1);  // nothing changed since: no question
}

void tst_FrmInput::deleteAsksForConfirmation()
{
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    Press(Qt::Key_Escape);
    AnswerBox(QMessageBox::No);
    QTest::mouseClick(Button("cmdDelete"), Qt::LeftButton);
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Are you sure you want to delete the current record?")});
    QCOMPARE(Child<QLabel>(QStringLiteral("pnlCounter"))->text(), QStringLiteral("Record 2 of 2"));

    AnswerBox(QMessageBox::Yes);
    QTest::mouseClick(Button("cmdDelete"), Qt::LeftButton);
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(Child<QLabel>(QStringLiteral("pnlCounter"))->text(), QStringLiteral("Record 1 of 1"));
    QCOMPARE(Field(34)->text(), QStringLiteral("Default horn loudspeaker parameters"));
    const std::string bytes = RecordBytes();
    QCOMPARE(bytes.size(), 2 * flarecal::kRecordSize);
    QCOMPARE(StoredDeleteFlag(bytes, 2), 'X');
    QVERIFY(!Button("cmdDelete")->isEnabled());
}

void tst_FrmInput::pageKeysMoveOneRecordEach()
{
    // Three records: the key preview must act once per key, whichever control has the focus.
    for (int added = 0; added < 2; ++added) {
        QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
        Press(Qt::Key_Escape);
    }
    QLabel *counter = Child<QLabel>(QStringLiteral("pnlCounter"));
    QCOMPARE(counter->text(), QStringLiteral("Record 3 of 3"));
    Press(Qt::Key_PageUp);
    QCOMPARE(counter->text(), QStringLiteral("Record 2 of 3"));
    Press(Qt::Key_Home);
    QCOMPARE(counter->text(), QStringLiteral("Record 1 of 3"));
    QCOMPARE(FocusName(), QStringLiteral("cmdNext"));
    Press(Qt::Key_PageDown);
    QCOMPARE(counter->text(), QStringLiteral("Record 2 of 3"));
    Press(Qt::Key_End);
    QCOMPARE(counter->text(), QStringLiteral("Record 3 of 3"));
    Press(Qt::Key_PageUp, Qt::ControlModifier);  // the first record
    QCOMPARE(counter->text(), QStringLiteral("Record 1 of 3"));
}

void tst_FrmInput::flareKeysChooseTheFlare_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("focus");
    QTest::newRow("E makes segment 1 exponential") << 6 << "e" << 6 << "EXP:" << "txtHp6";
    QTest::newRow("C makes segment 2 conical") << 10 << "C" << 10 << "CON:" << "txtHp10";
    QTest::newRow("H makes segment 1 hyperbolic-exponential") << 6 << "h" << 6 << "HYP:" << "txtHp6";
    QTest::newRow("H is dropped in segment 2") << 10 << "H" << 10 << "EXP:" << "txtHp10";
    QTest::newRow("T makes a tractrix and moves to S1") << 6 << "T" << 6 << "TRA:" << "txtHp4";
}

void tst_FrmInput::flareKeysChooseTheFlare()
{
    QFETCH(int, field);
    QFETCH(QString, key);
    QFETCH(int, label);
    QFETCH(QString, caption);
    QFETCH(QString, focus);
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    Type(field, key);
    QCOMPARE(Label(label)->text(), caption);
    QCOMPARE(FocusName(), focus);
    QVERIFY(!Field(field)->text().contains(key, Qt::CaseInsensitive));  // the letter is never inserted
    if (caption == QLatin1String("HYP:") || caption == QLatin1String("TRA:")) {
        QCOMPARE(Field(9)->text(), QStringLiteral("    0.00"));  // segments 2 to 4 are cleared
        QVERIFY(!Field(9)->isEnabled());
        QCOMPARE(Label(10)->text(), QStringLiteral("L23:"));
    }
    if (caption == QLatin1String("TRA:")) {
        QVERIFY(!Field(6)->isEnabled());
    }
}

void tst_FrmInput::doubleClicksOnLabels()
{
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    DoubleClick(Label(10));  // EXP: becomes CON:
    QCOMPARE(Label(10)->text(), QStringLiteral("CON:"));
    QCOMPARE(FocusName(), QStringLiteral("txtHp10"));
    DoubleClick(Label(0));  // 0.5 x Pi steps on to 1.0 x Pi
    QCOMPARE(Field(0)->text(), QStringLiteral("1.0 x Pi"));
    QCOMPARE(FocusName(), QStringLiteral("txtHp0"));
    DoubleClick(Field(0));
    QCOMPARE(Field(0)->text(), QStringLiteral("2.0 x Pi"));
    QCOMPARE(Field(0)->selectedText(), QStringLiteral("2.0 x Pi"));
}

void tst_FrmInput::notesFollowThePointer()
{
    // The pointer moves as the system's cursor does: its move comes through the event queue.
    const auto note = [this] { return Child<QLabel>(QStringLiteral("pnlMessageText"))->text(); };
    QTest::mouseMove(Label(1));
    QTRY_COMPARE(note(), QStringLiteral(" VEL   Velocity of sound in air  (cm/sec)"));
    QTest::mouseMove(Child<QWidget>(QStringLiteral("pnlCounter")));
    QTRY_COMPARE(note(), QStringLiteral(" Record number"));
    QTest::mouseMove(Button("cmdAdd"));
    QTRY_COMPARE(note(), QStringLiteral(" Add new record"));
    // Over the page itself the note goes, and the same control shows it again.
    QTest::mouseMove(Child<QWidget>(QStringLiteral("picChild1")), QPoint(5, 5));
    QTRY_COMPARE(note(), QString());
    QTest::mouseMove(Button("cmdAdd"));
    QTRY_COMPARE(note(), QStringLiteral(" Add new record"));

    // A tractrix makes L12 a derived, disabled field: label 35 over it still shows its note.
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    Type(6, QStringLiteral("t"));
    QVERIFY(!Field(6)->isEnabled());
    QTest::mouseMove(Child<QWidget>(QStringLiteral("picChild1")), QPoint(5, 5));
    QTest::mouseMove(Field(6)->parentWidget(), Field(6)->geometry().center());
    QTRY_COMPARE(note(), QStringLiteral(" TRA   Tractrix horn axial length  (cm)"));
    QTest::mouseMove(Child<QWidget>(QStringLiteral("lblMsg2")));
    QTRY_COMPARE(note(), QStringLiteral(" Tractrix horn flare cutoff frequency F12 not specified"));
}

// ---- Calculate and the result pages ---------------------------------------------------------------

void tst_FrmInput::calculateAsksAboutMaskingAndShowsTheResults()
{
    QImage blank = Page(2)->Image().copy();
    CalculateDefault();
    QCOMPARE(m_boxes.size(), 1);
    // The default result window of the settings "000": the schematic diagram.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Flarecal - Schematic Diagram"));
    QCOMPARE(PageInFront(), QStringLiteral("picChild2"));
    for (int window = 1; window <= 6; ++window) {
        QVERIFY(Action(QStringLiteral("mnuChild%1").arg(window))->isVisible());
    }
    QVERIFY(Action(QStringLiteral("mnuChild2"))->isChecked());
    QVERIFY(!Action(QStringLiteral("mnuChild1"))->isChecked());
    QVERIFY(Action(QStringLiteral("mnuToolsExport"))->isVisible());
    QVERIFY(!Action(QStringLiteral("mnuToolsSample"))->isVisible());
    // Every page was drawn, and the progress bar is gone again.
    QVERIFY(Page(2)->Image() != blank);
    for (int window = 3; window <= 6; ++window) {
        QVERIFY2(Page(window)->Image() != blank, qPrintable(Page(window)->objectName()));
    }
    QVERIFY(!Child<QWidget>(QStringLiteral("pnlMessageProgress"))->isVisible());
}

void tst_FrmInput::calculateShowsProgressAndTheBusyPointer()
{
    std::ofstream(m_folder / std::string(flarecal::kSettingsFileName), std::ios::binary | std::ios::trunc) << "012";
    // The sweep lets timers run while it repaints: this one looks at the window meanwhile.
    bool sawProgress = false;
    bool sawBusyPointer = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        sawProgress = sawProgress || Child<QWidget>(QStringLiteral("pnlMessageProgress"))->isVisible();
        const QCursor *cursor = QApplication::overrideCursor();
        sawBusyPointer = sawBusyPointer || (cursor != nullptr && cursor->shape() == Qt::WaitCursor);
    });
    watch.start(0);
    QTest::mouseClick(Button("cmdCalculate"), Qt::LeftButton);
    watch.stop();
    QVERIFY(sawProgress);
    QVERIFY(sawBusyPointer);
    QCOMPARE(PageInFront(), QStringLiteral("picChild4"));
    QVERIFY(!Child<QWidget>(QStringLiteral("pnlMessageProgress"))->isVisible());
}

void tst_FrmInput::calculationErrorLeavesTheWindowUsable()
{
    // A settings file that cannot be read ends the run with the calculation's message.
    const std::filesystem::path settings = m_folder / std::string(flarecal::kSettingsFileName);
    std::filesystem::remove(settings);
    std::filesystem::create_directory(settings);
    AnswerBox(QMessageBox::Ok);
    QTest::mouseClick(Button("cmdCalculate"), Qt::LeftButton);
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Invalid result.  Change input data.")});
    QCOMPARE(PageInFront(), QStringLiteral("picChild1"));
    QVERIFY(!Action(QStringLiteral("mnuChild2"))->isVisible());
    QVERIFY(!Child<QWidget>(QStringLiteral("pnlMessageProgress"))->isVisible());
    QVERIFY(!Field(0)->isEnabled());  // record 1 is not opened for editing

    std::filesystem::remove(settings);
    std::ofstream(settings, std::ios::binary) << "000";
    CalculateDefault();
    QCOMPARE(PageInFront(), QStringLiteral("picChild2"));
}

void tst_FrmInput::functionKeysAndEscapeSwitchPages()
{
    Press(Qt::Key_F2);  // no results yet: window 1 stays
    QCOMPARE(PageInFront(), QStringLiteral("picChild1"));
    CalculateDefault();
    QCOMPARE(PageInFront(), QStringLiteral("picChild2"));
    Press(Qt::Key_F2);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Flarecal - Acoustical Impedance"));
    QCOMPARE(PageInFront(), QStringLiteral("picChild3"));
    QVERIFY(Action(QStringLiteral("mnuToolsSample"))->isVisible());
    Press(Qt::Key_F2, Qt::ControlModifier);
    QCOMPARE(PageInFront(), QStringLiteral("picChild4"));
    QVERIFY(Action(QStringLiteral("mnuChild4"))->isChecked());
    Press(Qt::Key_F2, Qt::ShiftModifier);
    QCOMPARE(PageInFront(), QStringLiteral("picChild3"));
    Press(Qt::Key_Escape);
    QCOMPARE(PageInFront(), QStringLiteral("picChild1"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Flarecal - Input Parameters"));
    Press(Qt::Key_F2, Qt::ShiftModifier);
    QCOMPARE(PageInFront(), QStringLiteral("picChild6"));
    Action(QStringLiteral("mnuChild5"))->trigger();
    QCOMPARE(PageInFront(), QStringLiteral("picChild5"));

    // Editing hides the results again.
    Press(Qt::Key_Escape);
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    QVERIFY(Action(QStringLiteral("mnuChild2"))->isVisible());  // the new record shows the same design
    Type(1, QStringLiteral("3"));
    QVERIFY(!Action(QStringLiteral("mnuChild2"))->isVisible());
    Press(Qt::Key_F2);
    QCOMPARE(PageInFront(), QStringLiteral("picChild1"));
}

void tst_FrmInput::menuShortcutsFollowTheMenus()
{
    // A hidden entry (Sample in window 1) and a disabled one (the wizard while no horn field
    // has the focus) do not take their keys.
    QSignalSpy sample(Action(QStringLiteral("mnuToolsSample")), &QAction::triggered);
    QSignalSpy wizard(Action(QStringLiteral("mnuToolsWizard")), &QAction::triggered);
    Press(Qt::Key_F3);
    Press(Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(sample.count(), 0);
    QCOMPARE(wizard.count(), 0);

    // Ctrl+V in a field is View Schematic while that is enabled, not a paste.
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    QApplication::clipboard()->setText(QStringLiteral("123"));
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(PageInFront(), QStringLiteral("picChild2"));
    QCOMPARE(Field(0)->text(), QStringLiteral("0.5 x Pi"));
    QVERIFY(!Action(QStringLiteral("mnuToolsSchematic"))->isVisible());
    Press(Qt::Key_Escape);
    QCOMPARE(PageInFront(), QStringLiteral("picChild1"));

    // ... and while it is disabled (a design the rules refuse), Ctrl+V does nothing.
    Type(4, QStringLiteral("5000"));
    Field(20)->setFocus();
    QVERIFY(!Action(QStringLiteral("mnuToolsSchematic"))->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("77"));
    Field(20)->setCursorPosition(Field(20)->text().size());
    const QString sd = Field(20)->text();
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Field(20)->text(), sd);
    QCOMPARE(PageInFront(), QStringLiteral("picChild1"));
}

void tst_FrmInput::optionsAreSavedAndUsedByTheNextCalculate()
{
    bool saved = false;
    WhenModalOpens([&saved](QWidget *dialog) {
        // Not masked, and the SPL response first.
        dialog->findChild<QRadioButton *>(QStringLiteral("optSetting2_1"))->click();
        dialog->findChild<QRadioButton *>(QStringLiteral("optSetting3_2"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        saved = true;
    });
    Action(QStringLiteral("mnuToolsOptions"))->trigger();
    QVERIFY(saved);
    QCOMPARE(ReadBytes(m_folder / std::string(flarecal::kSettingsFileName)), std::string("012"));

    QTest::mouseClick(Button("cmdCalculate"), Qt::LeftButton);  // no question this time
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Flarecal - SPL Response"));
    QCOMPARE(PageInFront(), QStringLiteral("picChild4"));
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(Action(QStringLiteral("mnuToolsCompare"))->isVisible());
}

void tst_FrmInput::compareAfterTwoRuns()
{
    CalculateDefault();
    Action(QStringLiteral("mnuChild4"))->trigger();
    QVERIFY(!Action(QStringLiteral("mnuToolsCompare"))->isEnabled());  // nothing to compare with yet
    Press(Qt::Key_Escape);

    QTest::mouseClick(Button("cmdEdit"), Qt::LeftButton);  // record 1 cannot be edited
    QVERIFY(!Field(1)->isEnabled());
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    Type(27, QStringLiteral("5"));  // a louder drive
    CalculateDefault();
    Action(QStringLiteral("mnuChild4"))->trigger();
    QVERIFY(Action(QStringLiteral("mnuToolsCompare"))->isEnabled());
    const QImage before = Page(4)->Image().copy();
    Press(Qt::Key_F4);
    const QImage after = Page(4)->Image();
    QVERIFY(after != before);
    // The earlier response is drawn in light grey.
    bool grey = false;
    for (int y = 0; y < after.height() && !grey; ++y) {
        for (int x = 0; x < after.width() && !grey; ++x) {
            grey = after.pixelColor(x, y) == QColor(192, 192, 192) && before.pixelColor(x, y) != QColor(192, 192, 192);
        }
    }
    QVERIFY(grey);
    QVERIFY(!Action(QStringLiteral("mnuToolsCompare"))->isEnabled());
}

void tst_FrmInput::exportWritesWhatTheWindowShows()
{
    CalculateDefault();
    const auto save = [this](const QString &name) {
        bool saved = false;
        WhenModalOpens([&saved, name](QWidget *dialog) {
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("txtFileBox"));
            field->selectAll();
            QTest::keyClicks(field, name);
            dialog->findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
            saved = true;
        });
        Press(Qt::Key_E, Qt::ControlModifier);
        QVERIFY(saved);
    };
    const std::filesystem::path folder = m_folder / std::string(flarecal::kExportFolderName);

    // The schematic diagram exports the horn profile: one block per segment.
    save(QStringLiteral("horn"));
    const std::string horn = ReadBytes(folder / "horn.txt");
    QVERIFY(horn.starts_with("Length (cm)\tRadius (cm)\tArea (sq cm)\tAngle (deg)\r\n0.000000\t"));
    QVERIFY(horn.find("\r\n\r\nLength (cm)") != std::string::npos);

    // A chart exports the result tables: a heading and one line per frequency from 10 Hz.
    Press(Qt::Key_F2);
    save(QStringLiteral("Chart.dat"));
    const std::string chart = ReadBytes(folder / "chart.txt");
    QVERIFY(chart.starts_with("Freq (hertz)\tRa (ohms)\tXa (ohms)\tSPL (dB)\tZe (ohms)\tXd (mm)\r\n10.000000\t"));
    // 532 frequencies on a screen of 15 twips per pixel, as the offscreen one is.
    QCOMPARE(std::count(chart.begin(), chart.end(), '\n'), std::ptrdiff_t{1 + 532});
}

void tst_FrmInput::sampleShowsTheValueAndTheMarker()
{
    CalculateDefault();
    Action(QStringLiteral("mnuChild4"))->trigger();
    QWidget *marker = Child<QWidget>(QStringLiteral("linMarker4"));
    QVERIFY(!marker->isVisible());
    bool markerShown = false;
    bool boxClearOfMarker = false;
    bool cancelled = false;
    WhenModalOpens([&](QWidget *prompt) {
        prompt->findChild<QLineEdit *>(QStringLiteral("txtInput"))->setText(QStringLiteral("440.6"));
        prompt->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        WhenModalOpens([&](QWidget *answer) {
            auto *box = qobject_cast<QMessageBox *>(answer);
            m_boxes.append(box != nullptr ? box->text() : QString());
            markerShown = marker->isVisible();
            // 441 Hz is left of the middle, where the box would stand over the marker.
            const int markerX = marker->mapToGlobal(QPoint(0, 0)).x();
            boxClearOfMarker = markerX < answer->frameGeometry().left() || markerX > answer->frameGeometry().right();
            box->button(QMessageBox::Ok)->click();
            WhenModalOpens([&](QWidget *again) {
                again->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
                cancelled = true;
            });
        });
    });
    Press(Qt::Key_F3);
    QTRY_VERIFY(cancelled);
    QCOMPARE(m_boxes.size(), 2);  // the masking question and the answer
    QVERIFY2(m_boxes[1].startsWith(QLatin1String("At 441 hertz,\n\nSound pressure level = ")), qPrintable(m_boxes[1]));
    QVERIFY(m_boxes[1].endsWith(QLatin1String(" dB")));
    QVERIFY(markerShown);
    QVERIFY(boxClearOfMarker);
    QVERIFY(!marker->isVisible());
    // The marker stood at 441 Hz on the frequency axis: D log10(441 / 10) to the right of the plot's edge.
    QVERIFY(marker->height() > 100);
}

void tst_FrmInput::pointerOverTheSchematicNamesTheComponent()
{
    Action(QStringLiteral("mnuToolsSchematic"))->trigger();
    QCOMPARE(PageInFront(), QStringLiteral("picChild2"));
    flarecal::ResultPage *page = Page(2);
    QLabel *component = Child<QLabel>(QStringLiteral("lblComponent"));
    // Along a line just above the axis, from left to right, through every part of the design:
    // the lining of the back wall (the front wall's lies outside the driver), the chamber...
    QStringList order;
    const int y = page->height() / 2 - 3;
    for (int x = 0; x < page->width(); ++x) {
        QTest::mouseMove(page, QPoint(x, y));
        const QString caption = component->isVisible() ? component->text() : QString();
        if (!caption.isEmpty() && (order.isEmpty() || order.last() != caption)) {
            order.append(caption);
        }
    }
    QCOMPARE(order, (QStringList{QStringLiteral("Acoustic lining"), QStringLiteral("Rear compression chamber"),
                                 QStringLiteral("Driver diaphragm"),
                                 QStringLiteral("Throat chamber"), QStringLiteral("Throat"),
                                 QStringLiteral("Conical flare horn segment 1"),
                                 QStringLiteral("Exponential flare horn segment 2"), QStringLiteral("Mouth")}));
}

void tst_FrmInput::exitCompactsTheRecordFile()
{
    for (int added = 0; added < 2; ++added) {
        QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
        Type(34, QStringLiteral("Design %1").arg(added + 2));
        Press(Qt::Key_Tab);
        Press(Qt::Key_PageUp);  // ends the edit by saving it; the move that follows asks nothing
    }
    QCOMPARE(Child<QLabel>(QStringLiteral("pnlCounter"))->text(), QStringLiteral("Record 2 of 3"));
    AnswerBox(QMessageBox::Yes);
    QTest::mouseClick(Button("cmdDelete"), Qt::LeftButton);  // "Design 2" goes
    QCOMPARE(RecordBytes().size(), 3 * flarecal::kRecordSize);

    // "Are you sure you want to exit Flarecal?": No keeps the window, Yes compacts the file.
    m_boxes.clear();
    AnswerBox(QMessageBox::No);
    m_window->close();
    QVERIFY(m_window->isVisible());
    QCOMPARE(RecordBytes().size(), 3 * flarecal::kRecordSize);
    AnswerBox(QMessageBox::Yes);
    Action(QStringLiteral("mnuFileExit"))->trigger();
    QCOMPARE(m_boxes, QStringList(2, QStringLiteral("Are you sure you want to exit Flarecal?")));
    QVERIFY(!m_window->isVisible());
    const std::string bytes = RecordBytes();
    QCOMPARE(bytes.size(), 2 * flarecal::kRecordSize);
    QCOMPARE(bytes.substr(flarecal::kRecordSize + 272, 8), std::string("Design 3"));
    QCOMPARE(StoredDeleteFlag(bytes, 2), ' ');
    QVERIFY(!std::filesystem::exists(m_folder / std::string(flarecal::kBackupFileName)));
}

// A record file with another hard link is left uncompacted at the exit (the Options check box
// "Keep hard links", checked unless the user unchecks it), and that is told; unchecked, it is
// compacted and the notice says the other name keeps the file as it was.
void tst_FrmInput::hardLinksAreKeptUnlessOptionsSayOtherwise()
{
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    Press(Qt::Key_PageUp);  // saved
    AnswerBox(QMessageBox::Yes);
    Press(Qt::Key_PageDown);
    QTest::mouseClick(Button("cmdDelete"), Qt::LeftButton);
    const std::filesystem::path file = m_folder / std::string(flarecal::kRecordFileName);
    const std::filesystem::path other = m_folder.parent_path() / "other-name.dat";
    std::filesystem::create_hard_link(file, other);
    bool checked = false;
    WhenModalOpens([&checked](QWidget *dialog) {
        auto *keep = dialog->findChild<QCheckBox *>(QStringLiteral("chkKeepHardLinks"));
        checked = keep->isChecked();
        keep->setChecked(false);
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    Action(QStringLiteral("mnuToolsOptions"))->trigger();
    QVERIFY(checked);
    QVERIFY(!flarecal::Preferences::Value(flarecal::kKeepHardLinksKey).toBool());
    flarecal::Preferences::Remove(flarecal::kKeepHardLinksKey);  // the default again for the next start

    m_boxes.clear();
    WhenModalOpens([this](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        m_boxes.append(box->text());
        AnswerBox(QMessageBox::Ok);  // the notice that follows the question
        box->button(QMessageBox::Yes)->click();
    });
    Action(QStringLiteral("mnuFileExit"))->trigger();
    QTRY_COMPARE(m_boxes.size(), 2);
    QVERIFY2(m_boxes[1].contains(QStringLiteral("has been compacted under this name only")), qPrintable(m_boxes[1]));
    QCOMPARE(RecordBytes().size(), flarecal::kRecordSize);
    QCOMPARE(std::filesystem::file_size(other), 2 * flarecal::kRecordSize);

    // With the default, the next exit leaves a linked file as it is and says so.
    std::filesystem::remove(other);
    Open();
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    Press(Qt::Key_PageUp);
    AnswerBox(QMessageBox::Yes);
    Press(Qt::Key_PageDown);
    QTest::mouseClick(Button("cmdDelete"), Qt::LeftButton);
    std::filesystem::create_hard_link(file, other);
    m_boxes.clear();
    WhenModalOpens([this](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        m_boxes.append(box->text());
        AnswerBox(QMessageBox::Ok);
        box->button(QMessageBox::Yes)->click();
    });
    Action(QStringLiteral("mnuFileExit"))->trigger();
    QTRY_COMPARE(m_boxes.size(), 2);
    QVERIFY2(m_boxes[1].contains(QStringLiteral("so it has not been compacted")), qPrintable(m_boxes[1]));
    QCOMPARE(RecordBytes().size(), 2 * flarecal::kRecordSize);
    QVERIFY(std::filesystem::equivalent(file, other));
}

void tst_FrmInput::toolWindowsOpenFromTheMenus()
{
    // The wizard from a horn field in edit mode: frmWizard opens over the window; Cancel closes it.
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    QTest::mouseClick(Field(5), Qt::LeftButton);
    QVERIFY(Action(QStringLiteral("mnuToolsWizard"))->isEnabled());
    QString wizardCaption;
    WhenModalOpens([&](QWidget *dialog) {
        wizardCaption = dialog->windowTitle();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    Press(Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE(wizardCaption, QStringLiteral("Horn Segment Wizard - Conical Flare"));

    // The converter from BL: it asks to confirm the values it takes; Cancel ends it.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::mouseClick(Field(24), Qt::LeftButton);
    QVERIFY(Action(QStringLiteral("mnuToolsConvert"))->isEnabled());
    AnswerBox(QMessageBox::Cancel);
    Press(Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE(m_boxes.last(), QStringLiteral("Are you sure the values of CMS and RE are correct?"));
    QCOMPARE(Field(24)->text(), QStringLiteral("   15.90"));

    // Help opens the modeless help window beside the main window.
    Press(Qt::Key_F1);
    QWidget *help = nullptr;
    QTRY_VERIFY((help = [] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("frmHelp") && top->isVisible()) {
                return top;
            }
        }
        return static_cast<QWidget *>(nullptr);
    }()) != nullptr);
    QCOMPARE(help->windowTitle(), QStringLiteral("Flarecal Help"));
    help->close();

    // Print from a result window asks first; No prints nothing.
    Press(Qt::Key_Escape);
    CalculateDefault();
    QCOMPARE(PageInFront(), QStringLiteral("picChild2"));
    AnswerBox(QMessageBox::No);
    Press(Qt::Key_P, Qt::ControlModifier);
    QTRY_COMPARE(m_boxes.last(), QStringLiteral("Are you sure you want to print the schematic diagram?"));
}

QTEST_MAIN(tst_FrmInput)
#include "tst_frminput.moc"
