/*
 * Drives the help window through QtTest: paging by button and key, closing, its single-window
 * owner, and printing to a PDF. Each test builds its own window or owner, so no state passes from
 * one test to the next and their order does not matter. Expected page images come from the drawing
 * code itself, run again on an image with the same properties. The printing tests script the
 * dialog answer first, click Print, then read back the PDF or check that there is none.
 */
#include <QtTest>

#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "../support/scripteddialogs.h"
#include "help/helpscreen.h"
#include "help/ui/frmhelp.h"
#include "window/ui/qtcanvas.h"
#include "window/ui/qtsupport.h"
#include "support/pdftext.h"

using namespace flarecal;
using flarecal::testing::ScriptedDialogs;

namespace {

// Gives null when no child has that object name. newWindowShowsPageOne checks for this on all four
// buttons; the other tests use the result directly.
QPushButton *Button(QWidget &window, const char *name)
{
    return window.findChild<QPushButton *>(QString::fromLatin1(name));
}

// Help page `page` drawn as the window draws it, for comparison with what it shows.
QImage Drawn(const QWidget &window, int page)
{
    // The cast is not checked at run time, so `window` must really be an FrmHelp.
    const QImage &shown = static_cast<const FrmHelp &>(window).PageImage();
    // A QImage made this way has uninitialised pixels, so the comparison with the window holds
    // only if the drawing below covers the whole image. Size, format, pixel ratio and dots per
    // metre are copied first because scaling and text size depend on them.
    QImage image(shown.size(), shown.format());
    image.setDevicePixelRatio(shown.devicePixelRatio());
    image.setDotsPerMeterX(shown.dotsPerMeterX());
    image.setDotsPerMeterY(shown.dotsPerMeterY());
    QtCanvas canvas(image);
    DrawHelpPage(canvas, page);
    return image;
}

// The header line of printed page `page`: the title, then the page number at the right.
QRegularExpression HeaderOf(int page, const char *title)
{
    // The title goes into the pattern unescaped, so it must hold no regular expression characters.
    // The multiline option lets ^ and $ match at each line, so the header is found anywhere in a
    // sheet's text, which may hold two pages.
    return QRegularExpression(QStringLiteral("^ *FLARECAL HELP - %1 {2,}Page %2 of 7 *$").arg(QString::fromLatin1(title)).arg(page),
                              QRegularExpression::MultilineOption);
}

}  // namespace

class tst_FrmHelp : public QObject {
    Q_OBJECT
private slots:
    void newWindowShowsPageOne();
    // QtTest calls the slot ending in _data first, then runs the test of the same name once for
    // each row.
    void pagingWithButtonsAndKeys_data();
    void pagingWithButtonsAndKeys();
    void escapeCloses();
    void ownerOpensOneWindow();
    void printsPages_data();
    void printsPages();
    void cancelledPrintPrintsNothing();
};

void tst_FrmHelp::newWindowShowsPageOne()
{
    FrmHelp window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Flarecal Help"));
    QVERIFY(!window.isModal());
    const ScreenMetrics metrics = MetricsOf(window);
    QCOMPARE(window.size(), QSize(metrics.PixelsX(9600), metrics.PixelsY(7200)));
    QCOMPARE(window.Page(), 1);
    QCOMPARE(window.PageImage(), Drawn(window, 1));

    const std::vector<std::pair<const char *, const char *>> buttons = {
        {"cmdPrevious", "&Previous"}, {"cmdNext", "&Next"}, {"cmdPrint", "P&rint"}, {"cmdExit", "E&xit"}};
    // Holds the right edge of the previous button, so each x must lie beyond it: in order, without
    // overlap. After the loop it is the edge of cmdExit, used for the centring check. In a window
    // 640 wide with buttons from 100 to 539, the margins are 100 and 639 - 539 = 100; an odd
    // remainder may make them differ by one.
    int right = 0;
    for (const auto &[name, caption] : buttons) {
        QPushButton *button = Button(window, name);
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), QString::fromLatin1(caption));
        QCOMPARE(button->y(), metrics.PixelsY(6120));
        QVERIFY(button->x() > right);
        right = button->geometry().right();
    }
    // The row is centred.
    QVERIFY(std::abs(Button(window, "cmdPrevious")->x() - (window.width() - 1 - right)) <= 1);
    QVERIFY(!Button(window, "cmdPrevious")->isEnabled());
    QVERIFY(Button(window, "cmdNext")->isEnabled());
}

void tst_FrmHelp::pagingWithButtonsAndKeys_data()
{
    QTest::addColumn<QString>("steps");   // n next, p previous, or a key: D PgDn, U PgUp, H Home, E End, with ^ Ctrl, + Shift
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::newRow("next") << "n" << 2 << "cmdNext";
    QTest::newRow("next to the last page") << "nnnnnn" << 7 << "cmdPrevious";
    QTest::newRow("next and back to the first") << "np" << 1 << "cmdNext";
    // Pages 1, 2, 3, then back to 2. The row "next" also ends on page 2 but with the focus on
    // cmdNext, so the expected focus depends on the last direction, not just on the page.
    QTest::newRow("page down, page up") << "DDU" << 2 << "cmdPrevious";
    QTest::newRow("end, then page down does nothing") << "ED" << 7 << "cmdPrevious";
    QTest::newRow("home on page 1") << "H" << 1 << "cmdNext";
    QTest::newRow("ctrl page down goes to 7") << "^D" << 7 << "cmdPrevious";
    // Two page downs reach page 3. Shift with page up must then give 1, where a plain page up
    // would give 2.
    QTest::newRow("shift page up goes to 1") << "DD+U" << 1 << "cmdNext";
    QTest::newRow("home from the middle") << "DDDH" << 1 << "cmdNext";
}

void tst_FrmHelp::pagingWithButtonsAndKeys()
{
    QFETCH(QString, steps);
    QFETCH(int, page);
    QFETCH(QString, focus);
    FrmHelp window;
    window.show();
    // Being exposed is not enough here: the application has no focus widget until the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Applies to the next key only. The '^' and '+' steps leave through continue, which skips the
    // reset at the end of the loop; a second modifier replaces the first instead of adding to it.
    Qt::KeyboardModifiers held;
    for (const QChar step : steps) {
        // Keys go to the focused button: the window takes them before it.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr);
        switch (step.toLatin1()) {
        case 'n':
            QTest::mouseClick(Button(window, "cmdNext"), Qt::LeftButton);
            break;
        case 'p':
            QTest::mouseClick(Button(window, "cmdPrevious"), Qt::LeftButton);
            break;
        case '^':
            held = Qt::ControlModifier;
            continue;
        case '+':
            held = Qt::ShiftModifier;
            continue;
        default: {
            const char key = step.toLatin1();
            // Any letter not listed ends up as End, so a mistyped step does not fail by itself.
            const Qt::Key qtKey = key == 'D'   ? Qt::Key_PageDown
                                  : key == 'U' ? Qt::Key_PageUp
                                  : key == 'H' ? Qt::Key_Home
                                               : Qt::Key_End;
            QTest::keyClick(focused, qtKey, held);
            break;
        }
        }
        held = Qt::NoModifier;
    }
    QCOMPARE(window.Page(), page);
    QCOMPARE(window.PageImage(), Drawn(window, page));
    QCOMPARE(Button(window, "cmdPrevious")->isEnabled(), page > 1);
    QCOMPARE(Button(window, "cmdNext")->isEnabled(), page < 7);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

void tst_FrmHelp::escapeCloses()
{
    FrmHelp window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void tst_FrmHelp::ownerOpensOneWindow()
{
    HelpWindowOwner owner;
    FrmHelp &first = owner.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QTest::mouseClick(Button(first, "cmdNext"), Qt::LeftButton);
    QCOMPARE(&owner.Show(), &first);  // only brought to the front, still on page 2
    QCOMPARE(first.Page(), 2);

    QTest::mouseClick(Button(first, "cmdExit"), Qt::LeftButton);
    // The macro keeps the event loop running while it waits, since the window may go only after
    // the click has returned. From here on `first` must not be used.
    QTRY_VERIFY(owner.Window() == nullptr);  // closed and gone
    FrmHelp &second = owner.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    // A new window starts over at page 1, although the closed one was left on page 2.
    QCOMPARE(second.Page(), 1);
    QVERIFY(!Button(second, "cmdPrevious")->isEnabled());
}

void tst_FrmHelp::printsPages_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("onPage");
    QTest::addColumn<QStringList>("sheets");  // the page numbers on each printed sheet
    // Seven pages, two to a sheet, make four sheets with page 7 alone on the last. Starting on
    // page 3 shows that the choice prints from page 1 whatever page is in view.
    QTest::newRow("all pages") << "All pages" << 3 << QStringList{"12", "34", "56", "7"};
    QTest::newRow("current page") << "Current page" << 5 << QStringList{"5"};
}

void tst_FrmHelp::printsPages()
{
    QFETCH(QString, answer);
    QFETCH(int, onPage);
    QFETCH(QStringList, sheets);
    // Indexed by page - 1: page 5 takes entry 4, "RESULT WINDOWS".
    static const char *const kTitles[] = {"INTRODUCTION", "INPUT PARAMETERS WINDOW", "INPUT PARAMETERS WINDOW",
                                          "INPUT PARAMETERS WINDOW", "RESULT WINDOWS", "TOOLS", "TOOLS"};
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("help.pdf"));
    // The window is given a pointer to this object, so it is declared before the window and thus
    // destroyed after it.
    ScriptedDialogs dialogs;
    dialogs.AnswerChoice(FromQString(answer));
    PrintEnvironment environment;
    environment.outputPdf = pdf;
    FrmHelp window(&dialogs, environment);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int page = 1; page < onPage; ++page) {
        QTest::mouseClick(Button(window, "cmdNext"), Qt::LeftButton);
    }

    QTest::mouseClick(Button(window, "cmdPrint"), Qt::LeftButton);
    // Exactly one question: a further dialog during printing would fail here.
    QCOMPARE(dialogs.AskedList().size(), std::size_t{1});
    QCOMPARE(dialogs.AskedList()[0].title, std::string("Print Help"));
    // The captions carry blanks and mnemonic marks that the scripted answer leaves out.
    QCOMPARE(dialogs.AskedList()[0].options.captions, (std::vector<std::string>{" &All pages ", " &Current page "}));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(window.Page(), onPage);

    const QStringList printed = test::PdfPages(pdf);
    // Also guards the loop below, which indexes `printed` by the expected sheets; a mismatch ends
    // the test here.
    QCOMPARE(printed.size(), sheets.size());
    // QString::count includes overlapping matches, so a line of 81 dashes would count twice and
    // the rules must be exactly 80 long. A sheet with two pages has 2 * 2 + 1 = 5 of them, a sheet
    // with one page 3.
    const QString rule(80, QLatin1Char('-'));
    for (int s = 0; s < sheets.size(); ++s) {
        const QString &text = printed[s];
        // Each character is one page number, so "34" checks pages 3 and 4. This works only while
        // page numbers have a single digit.
        for (const QChar number : sheets[s]) {
            const int page = number.digitValue();
            QVERIFY2(text.contains(HeaderOf(page, kTitles[page - 1])), qPrintable(text));
        }
        // Opening rule, header, rule for each page and one closing rule: pairs share the rule
        // between them.
        QCOMPARE(text.count(rule), 2 * static_cast<int>(sheets[s].size()) + 1);
    }
}

void tst_FrmHelp::cancelledPrintPrintsNothing()
{
    // A new folder for each run, so no earlier PDF can be there when the test looks for one.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("help.pdf"));
    ScriptedDialogs dialogs;
    dialogs.AnswerChoice("");
    PrintEnvironment environment;
    environment.outputPdf = pdf;
    FrmHelp window(&dialogs, environment);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Button(window, "cmdPrint"), Qt::LeftButton);
    // Proves that the click reached the question, so the missing file below follows from the
    // answer.
    QCOMPARE(dialogs.AskedList().size(), std::size_t{1});
    QVERIFY(!QFile::exists(pdf));
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(tst_FrmHelp)
#include "tst_frmhelp.moc"
