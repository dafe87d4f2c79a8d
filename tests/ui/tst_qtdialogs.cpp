/*
 * Checks the message box that QtDialogs::Message puts up for a request and the answer it hands
 * back. Message does not return until the box is closed, so a test first registers a handler with
 * WhenModalOpens, then calls Message, and compares what the handler noted once the call is over.
 * The handler copies texts, icon and buttons into locals of the test, because the box may be gone
 * afterwards, and then closes it with a key or a click. One test is driven by a table of icons,
 * button sets and defaults; the others cover copying the text and the optional details.
 */
#include <QtTest>

#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

#include "support/modal.h"
#include "window/ui/qtdialogs.h"

using namespace flarecal;

// QTest keeps the cells of a data table in QVariants, which need these types declared. The macro
// specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(flarecal::Icon)
Q_DECLARE_METATYPE(flarecal::Buttons)
Q_DECLARE_METATYPE(flarecal::Answer)

namespace {

// How the test answers the box: a key, or a click on one of its buttons.
enum class Press { Enter, Escape, Yes, No };

}  // namespace

// Declared here, after the unnamed namespace is closed, for the same reason as the types above.
Q_DECLARE_METATYPE(Press)

class tst_QtDialogs : public QObject {
    Q_OBJECT
private slots:
    void messageBox_data();
    void messageBox();
    void messageTextIsCopied();
    void detailsAreShownOnRequest();
};

// QTest finds this table by the _data suffix and runs messageBox() once for each row. The cells of
// a row must follow the order and types of the columns.
void tst_QtDialogs::messageBox_data()
{
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Answer>("defaultButton");
    QTest::addColumn<Press>("press");
    // The Qt side is kept as plain int, so a set of buttons joined with | and a single button
    // compare alike and need no metatype.
    QTest::addColumn<int>("qtIcon");
    QTest::addColumn<int>("qtButtons");
    QTest::addColumn<int>("qtDefault");
    QTest::addColumn<Answer>("answer");

    // With one button the same value serves twice in a row: as the whole button set and as the
    // default.
    const int ok = QMessageBox::Ok;
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    const int yesNoCancel = yesNo | QMessageBox::Cancel;
    QTest::newRow("error, Enter") << Icon::Exclamation << Buttons::Ok << Answer::Ok << Press::Enter
                                  << int(QMessageBox::Warning) << ok << ok << Answer::Ok;
    // A box with OK alone has no Cancel or No to stand for Escape, so Escape must answer Ok.
    QTest::newRow("error, Esc is OK") << Icon::Exclamation << Buttons::Ok << Answer::Ok << Press::Escape
                                      << int(QMessageBox::Warning) << ok << ok << Answer::Ok;
    QTest::newRow("delete, Enter takes the default No")
        << Icon::Question << Buttons::YesNo << Answer::No << Press::Enter << int(QMessageBox::Question) << yesNo
        << int(QMessageBox::No) << Answer::No;
    QTest::newRow("exit, Enter takes the default Yes")
        << Icon::Question << Buttons::YesNo << Answer::Yes << Press::Enter << int(QMessageBox::Question) << yesNo
        << int(QMessageBox::Yes) << Answer::Yes;
    // The default is Yes here, yet Escape must give No: Escape follows the meaning of the buttons,
    // not the default.
    QTest::newRow("exit, Esc is No") << Icon::Question << Buttons::YesNo << Answer::Yes << Press::Escape
                                     << int(QMessageBox::Question) << yesNo << int(QMessageBox::Yes) << Answer::No;
    QTest::newRow("delete, click Yes") << Icon::Question << Buttons::YesNo << Answer::No << Press::Yes
                                       << int(QMessageBox::Question) << yesNo << int(QMessageBox::No) << Answer::Yes;
    QTest::newRow("save changes, Esc is Cancel")
        << Icon::Question << Buttons::YesNoCancel << Answer::Yes << Press::Escape << int(QMessageBox::Question)
        << yesNoCancel << int(QMessageBox::Yes) << Answer::Cancel;
    QTest::newRow("save changes, click No")
        << Icon::Question << Buttons::YesNoCancel << Answer::Yes << Press::No << int(QMessageBox::Question)
        << yesNoCancel << int(QMessageBox::Yes) << Answer::No;
    QTest::newRow("stop icon") << Icon::Stop << Buttons::Ok << Answer::Ok << Press::Enter
                               << int(QMessageBox::Critical) << ok << ok << Answer::Ok;
    QTest::newRow("information icon") << Icon::Information << Buttons::Ok << Answer::Ok << Press::Enter
                                      << int(QMessageBox::Information) << ok << ok << Answer::Ok;
    QTest::newRow("no icon") << Icon::None << Buttons::Ok << Answer::Ok << Press::Enter << int(QMessageBox::NoIcon)
                             << ok << ok << Answer::Ok;
    // Cancel is asked for as default but only Yes and No are shown, so Yes becomes the default and
    // Enter answers Yes.
    QTest::newRow("default not among the buttons falls back to the first")
        << Icon::Question << Buttons::YesNo << Answer::Cancel << Press::Enter << int(QMessageBox::Question) << yesNo
        << int(QMessageBox::Yes) << Answer::Yes;
}

void tst_QtDialogs::messageBox()
{
    QFETCH(Icon, icon);
    QFETCH(Buttons, buttons);
    QFETCH(Answer, defaultButton);
    QFETCH(Press, press);
    QFETCH(int, qtIcon);
    QFETCH(int, qtButtons);
    QFETCH(int, qtDefault);
    QFETCH(Answer, answer);

    QWidget mainWindow;
    mainWindow.resize(640, 480);
    mainWindow.show();
    QtDialogs dialogs(&mainWindow);
    const std::string text = "Invalid result.  Change input data.";

    // What the box showed, noted before it is answered: a failed check must not leave it open.
    bool seen = false;
    QWidget *parent = nullptr;
    QString title, shownText;
    int shownIcon = -1, shownButtons = 0, shownDefault = 0;
    // Registered before Message is called, as that call blocks until the box has been answered.
    test::WhenModalOpens([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        // Some other dialog is closed so that Message can return; seen stays false and fails the
        // test below.
        if (box == nullptr) {
            dialog->close();
            return;
        }
        seen = true;
        parent = box->parentWidget();
        title = box->windowTitle();
        shownText = box->text();
        shownIcon = box->icon();
        shownButtons = int(box->standardButtons());
        shownDefault = box->standardButton(box->defaultButton());
        QVERIFY(box->detailedText().isEmpty());  // a request without details gets no Details button
        switch (press) {
        // The key goes to the box itself, so it is the default button that decides the answer.
        case Press::Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Press::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Press::Yes:
            box->button(QMessageBox::Yes)->click();
            break;
        case Press::No:
            box->button(QMessageBox::No)->click();
            break;
        }
    });
    const Answer got = dialogs.Message({text, "Error", icon, buttons, defaultButton});
    // Checked first: without a message box the values below would still be their initial ones and
    // their failures would mislead.
    QVERIFY(seen);
    QCOMPARE(parent, &mainWindow);
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(shownText, QString::fromStdString(text));
    QCOMPARE(shownIcon, qtIcon);
    QCOMPARE(shownButtons, qtButtons);
    QCOMPARE(shownDefault, qtDefault);
    QCOMPARE(got, answer);
}

void tst_QtDialogs::messageTextIsCopied()
{
    QWidget mainWindow;
    mainWindow.show();
    QtDialogs dialogs(&mainWindow);
    // A known text beforehand, so that a copy which does nothing shows up as "before".
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QString copied, menu;
    test::WhenModalOpens([&](QWidget *dialog) {
        // Ctrl+C wherever the focus is in the box (on its OK button here), as the sample's answer needs.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        // Read while the box is still open, ahead of the Return that closes it.
        copied = QGuiApplication::clipboard()->text();
        // The texts are joined without a separator, so the comparison with "&Copy" also fails if
        // the box has further actions with a text.
        for (const QAction *action : dialog->actions()) {
            menu += action->text();
        }
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    dialogs.Message({"At 441 hertz,\n\nSound pressure level = 99.6706 dB", "Sample", Icon::None, Buttons::Ok, Answer::Ok});
    QCOMPARE(copied, QStringLiteral("At 441 hertz,\n\nSound pressure level = 99.6706 dB"));
    QCOMPARE(menu, QStringLiteral("&Copy"));  // the box's context menu
}

// The text stays as it was; the reason is one click away, and Enter still presses OK, not the
// button that shows the details.
void tst_QtDialogs::detailsAreShownOnRequest()
{
    QWidget mainWindow;
    mainWindow.show();
    QtDialogs dialogs(&mainWindow);
    QString shownText, shownDetails;
    test::WhenModalOpens([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (box == nullptr) {
            dialog->close();
            return;
        }
        shownText = box->text();
        shownDetails = box->detailedText();
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The sixth value is the detail text, which the requests in the other tests leave out.
    const Answer got = dialogs.Message({"Invalid result.  Change input data.", "Error", Icon::Exclamation, Buttons::Ok,
                                        Answer::Ok, "division by zero at 10.000000 Hz"});
    QCOMPARE(got, Answer::Ok);
    QCOMPARE(shownText, QStringLiteral("Invalid result.  Change input data."));
    QCOMPARE(shownDetails, QStringLiteral("division by zero at 10.000000 Hz"));
}

QTEST_MAIN(tst_QtDialogs)
#include "tst_qtdialogs.moc"
