/*
 * Drives the option dialog with real mouse and key events and compares what it shows and returns
 * with the request that built it. One shared table of questions feeds the data-driven tests, so a
 * question added there is tested for layout, for each of its codes and for the keyboard. Two tests
 * open the dialog through QtDialogs and act on it from a handler armed beforehand; the others show
 * the dialog directly.
 */
#include <QtTest>

#include <QPushButton>
#include <QRadioButton>

#include "window/ui/qtsupport.h"
#include "support/modal.h"
#include "window/optionchooser.h"
#include "window/ui/frmoptions.h"
#include "window/ui/qtdialogs.h"

using namespace flarecal;

// QTest::addColumn and QFETCH keep the request in a QVariant, which needs the type known to Qt's
// meta-type system. The macro specialises a template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(flarecal::OptionRequest)

namespace {

QRadioButton *Option(QWidget *dialog, int i)
{
    return dialog->findChild<QRadioButton *>(QStringLiteral("optOption%1").arg(i));
}

}  // namespace

class tst_FrmOptions : public QObject {
    Q_OBJECT
private slots:
    void showsTheQuestionsOptions_data() { Questions(); }
    void showsTheQuestionsOptions();
    void okReturnsTheSelectedCode_data() { Questions(); }
    void okReturnsTheSelectedCode();
    void enterReturnsFirstCodeAndEscNothing_data() { Questions(); }
    void enterReturnsFirstCodeAndEscNothing();
    void accessKeysSelect();

private:
    static void Questions();
};

// Each row becomes one run of every test whose _data slot calls this function. The column name
// must match the variable name given to QFETCH.
void tst_FrmOptions::Questions()
{
    QTest::addColumn<OptionRequest>("request");
    QTest::newRow("flare from segment 1") << FlareQuestion(3);
    QTest::newRow("flare from segment 2") << FlareQuestion(7);
    QTest::newRow("wavefront") << WavefrontQuestion();
    QTest::newRow("print help") << PrintHelpQuestion();
}

void tst_FrmOptions::showsTheQuestionsOptions()
{
    QFETCH(OptionRequest, request);
    FrmOptions dialog(request);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), ToQString(request.title));
    const int shown = static_cast<int>(request.captions.size());
    const int left = MetricsOf(dialog).PixelsX(request.left);
    // Starting from 0 means the first option must lie below the top edge, and each later one below
    // the last pixel row of the one before.
    int lastBottom = 0;
    // The dialog is expected to hold four buttons whatever the question; those beyond the captions
    // must exist but stay hidden.
    for (int i = 0; i < 4; ++i) {
        QRadioButton *option = Option(&dialog, i);
        QVERIFY(option != nullptr);
        QCOMPARE(option->isVisible(), i < shown);
        if (i < shown) {
            QCOMPARE(option->text(), ToQString(request.captions[std::size_t(i)]));
            QCOMPARE(option->isChecked(), i == 0);
            QCOMPARE(option->x(), left);
            QVERIFY(option->y() > lastBottom);
            lastBottom = option->geometry().bottom();
            QVERIFY(option->geometry().right() < dialog.width());
        }
    }
    const QRect ok = dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->geometry();
    const QRect cancel = dialog.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->geometry();
    // QRect::bottom() is the last row inside the rectangle, hence the 1 added: an option at y 40
    // with height 17 has its bottom at 56, and the gap starts at 57.
    QCOMPARE(ok.top() - (lastBottom + 1), MetricsOf(dialog).PixelsY(120));
    QCOMPARE(cancel.top(), ok.top());
    QVERIFY(ok.right() < cancel.left());
    // The pair of buttons is centred: the free pixels left of OK equal those right of Cancel. A
    // difference of one is allowed, since an odd remainder cannot be halved.
    QVERIFY(std::abs(ok.left() - (dialog.width() - 1 - cancel.right())) <= 1);
    QVERIFY(cancel.bottom() < dialog.height());
}

void tst_FrmOptions::okReturnsTheSelectedCode()
{
    QFETCH(OptionRequest, request);
    QtDialogs dialogs;
    for (std::size_t i = 0; i < request.codes.size(); ++i) {
        // The handler is armed before ChooseOption, which returns only once the dialog has been
        // answered. The index i is captured by value.
        test::WhenModalOpens([i](QWidget *dialog) {
            QTest::mouseClick(Option(dialog, int(i)), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        QCOMPARE(dialogs.ChooseOption(request), request.codes[i]);
    }
}

void tst_FrmOptions::enterReturnsFirstCodeAndEscNothing()
{
    QFETCH(OptionRequest, request);
    QtDialogs dialogs;
    test::WhenModalOpens([](QWidget *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    QCOMPARE(dialogs.ChooseOption(request), request.codes[0]);
    // The second option is selected before Esc, so the empty string shows that Esc drops a choice
    // already made.
    test::WhenModalOpens([](QWidget *dialog) {
        QTest::mouseClick(Option(dialog, 1), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QCOMPARE(dialogs.ChooseOption(request), std::string());
}

void tst_FrmOptions::accessKeysSelect()
{
    FrmOptions dialog(FlareQuestion(0));
    dialog.show();
    // Without an active window QApplication::focusWidget() can be null, and the key events below
    // would have no receiver.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    // Qt answers a button's Alt shortcut with an animated click, so the check mark follows a
    // moment later and has to be polled for.
    QTRY_VERIFY(Option(&dialog, 1)->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
    QVERIFY(Option(&dialog, 3)->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);  // no option has it
    QVERIFY(Option(&dialog, 3)->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.Result(), std::string("TRA"));
}

QTEST_MAIN(tst_FrmOptions)
#include "tst_frmoptions.moc"
