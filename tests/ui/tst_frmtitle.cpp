/*
 * Follows one window through its two lives: first a title screen without a button that waits for a
 * timer, then an About box that can be opened again and again. The timer's end hides the window
 * and runs the callback that shows the main window. The second test measures the layout with a
 * delay long enough that the timer plays no part.
 */
#include <QtTest>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "form/ui/frmtitle.h"
#include "support/modal.h"

using namespace flarecal;

namespace {

// Reads the colour through the widget's own background role, which a child without one takes from
// its parent, so labels and window can be compared alike.
QColor Background(const QWidget *widget) { return widget->palette().color(widget->backgroundRole()); }

}  // namespace

class tst_FrmTitle : public QObject {
    Q_OBJECT
private slots:
    void titleScreenTurnsIntoAboutBox();
    void contentsFitTheWindow();
};

void tst_FrmTitle::titleScreenTurnsIntoAboutBox()
{
    // Declared before the title window so that they outlive it; its callback holds both by
    // reference.
    QWidget mainWindow;
    int shown = 0;
    FrmTitle title(
        [&] {
            ++shown;
            mainWindow.show();
        },
        50);
    title.show();
    QVERIFY(QTest::qWaitForWindowExposed(&title));
    auto *cmdOK = title.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    const auto *heading = title.findChild<QLabel *>(QStringLiteral("lblHeading"));
    const auto *text = title.findChild<QLabel *>(QStringLiteral("lblText"));
    QVERIFY(title.findChild<QTimer *>(QStringLiteral("tmrDelay"))->isActive());
    // The three seconds are held to the millisecond, not to the 5 % of a coarse timer.
    QCOMPARE(title.findChild<QTimer *>(QStringLiteral("tmrDelay"))->timerType(), Qt::PreciseTimer);
    QCOMPARE(title.windowTitle(), QStringLiteral("Flarecal"));
    QVERIFY(!cmdOK->isVisible());
    QCOMPARE(title.cursor().shape(), Qt::WaitCursor);
    // Adjacent string literals are joined by the compiler, so FLARECAL_VERSION has to be a string
    // literal macro. The line breaks around it demand that the version has a line to itself.
    QVERIFY(text->text().contains(QStringLiteral("\nVersion " FLARECAL_VERSION "\n")));
    QVERIFY(!mainWindow.isVisible());
    // The title screen has no button yet: neither the keys nor the close button put it away.
    QTest::keyClick(&title, Qt::Key_Escape);
    QTest::keyClick(&title, Qt::Key_Return);
    // QWidget::close() returns false when the window ignores the close event.
    QVERIFY(!title.close());
    QVERIFY(title.isVisible());

    // The polling also runs the event loop, without which the delay timer could not fire.
    QTRY_VERIFY(mainWindow.isVisible());
    QCOMPARE(shown, 1);
    QVERIFY(!title.isVisible());
    QVERIFY(!title.findChild<QTimer *>(QStringLiteral("tmrDelay"))->isActive());
    QCOMPARE(title.windowTitle(), QStringLiteral("About Flarecal"));
    QCOMPARE(title.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(Background(&title), QColor(Qt::white));
    QCOMPARE(Background(heading), QColor(Qt::white));
    QCOMPARE(Background(text), QColor(Qt::white));

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // Both are reset on each pass, so a handler that did not run would be noticed for the
        // second key too.
        QWidget *opened = nullptr;
        bool okShown = false;
        test::WhenModalOpens([&](QWidget *dialog) {
            opened = dialog;
            // The value is stored and checked after About() returns, because a failing QVERIFY
            // inside the lambda would leave the lambda and not the test.
            okShown = cmdOK->isVisible();
            QTest::keyClick(dialog, key);
        });
        title.About();
        QCOMPARE(opened, &title);
        QVERIFY(okShown);
        QVERIFY(!title.isVisible());
        QCOMPARE(title.windowTitle(), QStringLiteral("About Flarecal"));
    }
    test::WhenModalOpens([&](QWidget *) { QTest::mouseClick(cmdOK, Qt::LeftButton); });
    title.About();
    QVERIFY(!title.isVisible());
    // Three openings of the About box later the count is still 1: the callback belongs to the end
    // of the title screen alone.
    QCOMPARE(shown, 1);
}

void tst_FrmTitle::contentsFitTheWindow()
{
    // The window is not shown here, so these geometries are the ones it has from its construction.
    FrmTitle title([] {}, 60000);
    const QRect logo = title.findChild<QLabel *>(QStringLiteral("imgLogo"))->geometry();
    const QRect heading = title.findChild<QLabel *>(QStringLiteral("lblHeading"))->geometry();
    const auto *textLabel = title.findChild<QLabel *>(QStringLiteral("lblText"));
    const QRect text = textLabel->geometry();
    const QRect ok = title.findChild<QPushButton *>(QStringLiteral("cmdOK"))->geometry();
    const QRect window = title.rect();
    for (const QRect &part : {logo, heading, text, ok}) {
        QVERIFY(window.contains(part));
    }
    QVERIFY(!logo.intersects(ok) && !logo.intersects(heading) && !heading.intersects(text) && !ok.intersects(text));
    // A label at least as large as its size hint shows its whole text without clipping.
    QVERIFY(text.width() >= textLabel->sizeHint().width() && text.height() >= textLabel->sizeHint().height());
    // right() is the last pixel column inside a rectangle, so the difference counts the free
    // columns: 399 minus 397 leaves columns 398 and 399.
    QCOMPARE(window.right() - text.right(), 2);  // 30 twips at 15 twips per pixel
    QVERIFY(!title.findChild<QLabel *>(QStringLiteral("imgLogo"))->pixmap().isNull());
}

QTEST_MAIN(tst_FrmTitle)
#include "tst_frmtitle.moc"
