// The export dialog on a temporary export folder: typing, the key filter, Save, the messages of
// a refused name, clicking the file list, Delete, and where the controls stand.

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "../support/scripteddialogs.h"
#include "results/ui/exportdialog.h"

using flarecal::Answer;
using flarecal::ExportWindow;
using flarecal::testing::ScriptedDialogs;

namespace {

// Works an ExportWindow with keys and clicks on an EXPORT folder of its own, and checks the field,
// the list, the buttons, the messages and the files left behind. A test calls Put for the files it
// needs and then Open, which gives the window a writer that produces this text and notes the
// pointer shape. Messages go to m_dialogs; where a question needs an answer, the test queues it
// before the click. cleanup then fails a test that leaves an answer unused or the busy pointer in
// place.
constexpr const char *kContent = "Freq (hertz)\tRa (ohms)\r\n10.000000\t1.000000\r\n";

}  // namespace

class tst_FrmExport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithTheControlsWhereTheLayoutSays();
    void typedNameDecidesSave_data();
    void typedNameDecidesSave();
    void blankAndWideCharactersAreNeverTaken();
    void saveWritesTheFileAndCloses();
    void forbiddenCharacterKeepsTheDialogOpen();
    void clickingAFileCopiesItsName();
    void deleteAsksAndRemoves();
    void escapeClosesWithoutWriting();

private:
    void Open(int currentWindow = 3);
    void Put(const std::string &name) const;
    std::string Read(const std::string &name) const;
    template <class Widget>
    Widget *Child(const char *name) const
    {
        return m_window->findChild<Widget *>(QLatin1String(name));
    }
    QLineEdit *Name() const { return Child<QLineEdit>("txtFileBox"); }
    QListWidget *Files() const { return Child<QListWidget>("filFileListBox"); }
    QPushButton *Button(const char *name) const { return Child<QPushButton>(name); }
    void ClickEntry(const QString &text) const;

    std::unique_ptr<QTemporaryDir> m_root;
    std::filesystem::path m_folder;
    // Declared before m_window, which works with it by reference, so the dialogs outlive the
    // window.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<ExportWindow> m_window;
    // Written by the writer lambda in Open while a file is being saved, and read by the save test
    // afterwards.
    bool m_busyWhileWriting = false;
};

// The folder is made here but no window is opened, so that a test can fill the folder first and
// choose the window number itself.
void tst_FrmExport::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_folder = std::filesystem::path(m_root->path().toStdString()) / "EXPORT";
    std::filesystem::create_directory(m_folder);
    // The same test object serves all slots; without a fresh start, messages asked in one test
    // would be counted in the next.
    m_dialogs = ScriptedDialogs();
    m_busyWhileWriting = false;
}

void tst_FrmExport::cleanup()
{
    // The window goes first, so the two checks after it see the state it leaves behind for good.
    m_window.reset();
    QVERIFY2(QApplication::overrideCursor() == nullptr, "the busy pointer was left on");
    QVERIFY(m_dialogs.AllAnswersUsed());
}

void tst_FrmExport::Open(int currentWindow)
{
    // The writer runs during Save and looks at the application's override pointer. That is null
    // when no busy pointer is set, so it is tested before its shape is read.
    m_window = std::make_unique<ExportWindow>(m_folder, currentWindow, m_dialogs, [this](std::ostream &out) {
        const QCursor *cursor = QApplication::overrideCursor();
        m_busyWhileWriting = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        out << kContent;
    });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_FrmExport::Put(const std::string &name) const { std::ofstream(m_folder / name) << "old"; }

std::string tst_FrmExport::Read(const std::string &name) const
{
    // Binary mode keeps the CR LF pairs, so the comparison with the constant is exact on every
    // platform.
    std::ifstream in(m_folder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void tst_FrmExport::ClickEntry(const QString &text) const
{
    const QList<QListWidgetItem *> items = Files()->findItems(text, Qt::MatchExactly);
    // Exactly one match is required before the first item is used, which an empty list would not
    // have.
    QCOMPARE(items.size(), 1);
    // Item rectangles are given in the coordinates of the viewport, so the click is sent there and
    // not to the list itself.
    QTest::mouseClick(Files()->viewport(), Qt::LeftButton, {}, Files()->visualItemRect(items.front()).center());
}

void tst_FrmExport::opensWithTheControlsWhereTheLayoutSays()
{
    if (QGuiApplication::primaryScreen()->logicalDotsPerInchY() != 96) {
        QSKIP("the pixel positions below are those of a 96 dpi screen (15 twips per pixel)");
    }
    Put("horn.txt");
    Open(2);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Export Horn Data"));
    QCOMPARE(m_window->palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(Child<QLabel>("lblFileName")->text(), QStringLiteral("File &Name:"));
    QCOMPARE(Child<QLabel>("lblFileName")->buddy(), Name());
    QCOMPARE(Child<QLabel>("lblFolderPath")->toolTip(), "Folder:  " + QString::fromStdString(m_folder.string()));

    // Twips over 15, after the load-time adjustments: the name label 2 pixels higher, the field
    // and the list 2 pixels narrower, the buttons moved in by as much.
    QCOMPARE(Child<QLabel>("lblFileName")->geometry(), QRect(16, 14, 161, 17));
    // The label's height and the field's top leave a gap, and field and list share the left edge
    // 16 and the width 159; the buttons start at 191, 16 pixels to the right of them.
    QCOMPARE(Name()->geometry(), QRect(16, 40, 159, 19));
    QCOMPARE(Files()->geometry(), QRect(16, 72, 159, 132));
    QCOMPARE(Child<QLabel>("lblFolderPath")->geometry(), QRect(16, 216, 240, 17));
    QCOMPARE(Button("cmdSave")->geometry(), QRect(191, 16, 65, 25));
    QCOMPARE(Button("cmdDelete")->geometry(), QRect(191, 48, 65, 25));
    QCOMPARE(Button("cmdCancel")->geometry(), QRect(191, 80, 65, 25));
    QCOMPARE(m_window->size(), QSize(272, 241));
    const QRect screen = m_window->screen()->availableGeometry();
    // The window is centred with a width of 276, 4 more than the 272 of its content. On a screen
    // 1920 pixels wide that puts it at (1920 - 276) / 2 = 822.
    QCOMPARE(m_window->x(), screen.x() + (screen.width() - 276) / 2);

    // The field starts with a pattern, fully selected, so the first key typed replaces it. Its
    // asterisk is what keeps Save disabled, while Delete accepts patterns.
    QCOMPARE(Name()->text(), QStringLiteral("*.txt"));
    QVERIFY(Name()->hasFocus());
    QCOMPARE(Name()->selectedText(), QStringLiteral("*.txt"));
    QCOMPARE(Files()->count(), 1);
    QVERIFY(!Button("cmdSave")->isEnabled());
    QVERIFY(Button("cmdSave")->isDefault());
    QVERIFY(Button("cmdDelete")->isEnabled());
}

void tst_FrmExport::typedNameDecidesSave_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("remove");
    // Save is refused for an empty text, an asterisk anywhere and a leading period; Delete is
    // refused for an empty text alone. A colon disables neither, since forbidden characters are
    // reported when Save is pressed.
    QTest::newRow("a name") << "Horn1" << true << true;
    QTest::newRow("a name with a forbidden character") << "a:b" << true << true;
    QTest::newRow("an asterisk") << "*" << false << true;
    QTest::newRow("an asterisk inside") << "ab*" << false << true;
    QTest::newRow("a leading period") << ".horn" << false << true;
    QTest::newRow("nothing") << "" << false << false;
}

void tst_FrmExport::typedNameDecidesSave()
{
    QFETCH(QString, typed);
    QFETCH(bool, save);
    QFETCH(bool, remove);
    Put("old.txt");
    Open();
    QTest::keyClick(Name(), Qt::Key_Delete);  // the whole text is selected at first
    // In the empty case no key is sent, and the field stays as the Delete key left it.
    QTest::keyClicks(Name(), typed);
    QCOMPARE(Name()->text(), typed);
    QCOMPARE(Button("cmdSave")->isEnabled(), save);
    QCOMPARE(Button("cmdDelete")->isEnabled(), remove);
}

void tst_FrmExport::blankAndWideCharactersAreNeverTaken()
{
    Put("my horn.txt");
    Open();
    // The m replaces the selected pattern, and the blank in the middle is dropped while the
    // letters around it are taken.
    QTest::keyClicks(Name(), QStringLiteral("my horn"));
    QCOMPARE(Name()->text(), QStringLiteral("myhorn"));
    // An e acute fits one byte, a euro sign does not.
    for (const QString &typed : {QStringLiteral("\u00e9"), QStringLiteral("\u20ac")}) {
        // The event is built by hand so that it carries the character itself as its text, without
        // regard to a key that could produce it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(Name(), &press);
    }
    QCOMPARE(Name()->text(), QStringLiteral("myhorn\u00e9"));

    QGuiApplication::clipboard()->setText(QStringLiteral(" a b "));
    QTest::keyClick(Name(), Qt::Key_Home);
    QTest::keySequence(Name(), QKeySequence::Paste);
    // Pasted text passes the same filter as typing: of the five characters on the clipboard, a and
    // b remain and go in at the start, where Home put the cursor.
    QCOMPARE(Name()->text(), QStringLiteral("abmyhorn\u00e9"));
    QCOMPARE(Name()->cursorPosition(), 2);  // after what was pasted
    QVERIFY(Button("cmdSave")->isEnabled());

    // A listed name with a blank keeps it through later typing; Save then names the fault.
    ClickEntry("my horn.txt");
    // The filter works on what is entered, not on what the field already holds. The 2 is added and
    // the new blank dropped, while the blank from the listed name stays.
    QTest::keyClicks(Name(), QStringLiteral("2 "));
    QCOMPARE(Name()->text(), QStringLiteral("my horn.txt2"));
    QTest::mouseClick(Button("cmdSave"), Qt::LeftButton);
    QCOMPARE(m_dialogs.LastMessage(), std::string("File name cannot contain a blank or a control character."));
}

void tst_FrmExport::saveWritesTheFileAndCloses()
{
    Open(4);
    QTest::keyClicks(Name(), QStringLiteral("Design.dat"));
    QTest::keyClick(Name(), Qt::Key_Return);  // Save is the default button
    // The flag proves that the wait pointer was up during the write; that it was taken down again
    // is checked in cleanup.
    QVERIFY(m_busyWhileWriting);
    // The typed extension is replaced by .txt and the name is put in lower case, so Design.dat is
    // saved as design.txt.
    QCOMPARE(Read("design.txt"), std::string(kContent));
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    // The folder was empty, so there was no existing file to ask about.
    QVERIFY(m_dialogs.AskedList().empty());
}

void tst_FrmExport::forbiddenCharacterKeepsTheDialogOpen()
{
    Open();
    QTest::keyClicks(Name(), QStringLiteral("a?b+c"));
    QTest::mouseClick(Button("cmdSave"), Qt::LeftButton);

    QCOMPARE(m_dialogs.AskedList().size(), std::size_t(1));
    const flarecal::MessageRequest &message = m_dialogs.AskedList().front().message;
    // The message names the plus sign and not the question mark that stands before it.
    QCOMPARE(message.text, std::string("File name cannot contain + character."));
    QCOMPARE(message.title, std::string("File Name Error"));
    QCOMPARE(message.icon, flarecal::Icon::Stop);
    QVERIFY(m_window->isVisible());
    QVERIFY(Name()->hasFocus());
    // The focus returns to the field with the whole name selected, so the next key starts a new
    // name.
    QCOMPARE(Name()->selectedText(), QStringLiteral("a?b+c"));
    // The name is checked before a file is opened, so a refusal leaves no empty file behind.
    QVERIFY(std::filesystem::is_empty(m_folder));
}

void tst_FrmExport::clickingAFileCopiesItsName()
{
    Put("alpha.txt");
    Put("Beta.TXT");
    Open();
    ClickEntry("Beta.TXT");
    QCOMPARE(Name()->text(), QStringLiteral("Beta.TXT"));
    QVERIFY(Button("cmdSave")->isEnabled());

    // The arrow keys in the list copy the entry they move to; clicking it again after an edit
    // copies its name again.
    QTest::keyClick(Files(), Qt::Key_Up);
    // Moving up from Beta.TXT reaches alpha.txt, so the list has alpha above Beta.
    QCOMPARE(Name()->text(), QStringLiteral("alpha.txt"));
    QTest::keyClicks(Name(), QStringLiteral("x"));
    // The entry is still the current one, so the click changes no selection; the name has to be
    // copied on the click itself.
    ClickEntry("alpha.txt");
    QCOMPARE(Name()->text(), QStringLiteral("alpha.txt"));

    // The name field selects its whole text when a click gives it the focus.
    QTest::mouseClick(Name(), Qt::LeftButton, {}, QPoint(4, Name()->height() / 2));
    QVERIFY(Name()->hasFocus());
    QCOMPARE(Name()->selectedText(), QStringLiteral("alpha.txt"));
}

void tst_FrmExport::deleteAsksAndRemoves()
{
    Put("a.txt");
    Put("b.txt");
    Open();
    ClickEntry("b.txt");
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    m_dialogs.AnswerMessage(Answer::Yes);
    QTest::mouseClick(Button("cmdDelete"), Qt::LeftButton);

    QCOMPARE(m_dialogs.LastMessage(), std::string("Are you sure you want to delete file 'b.txt'?"));
    // No is the default, so Enter pressed in haste keeps the file.
    QCOMPARE(m_dialogs.AskedList().back().message.defaultButton, Answer::No);
    QVERIFY(!std::filesystem::exists(m_folder / "b.txt"));
    QVERIFY(std::filesystem::exists(m_folder / "a.txt"));
    QCOMPARE(Files()->count(), 1);
    QCOMPARE(Files()->item(0)->text(), QStringLiteral("a.txt"));
    // After a deletion the dialog returns to its opening state, with the pattern selected and
    // ready to be typed over.
    QCOMPARE(Name()->text(), QStringLiteral("*.txt"));
    QVERIFY(Name()->hasFocus());
    QCOMPARE(Name()->selectedText(), QStringLiteral("*.txt"));
    QVERIFY(Button("cmdDelete")->isEnabled());

    // "*" asks about the one file left; No keeps it.
    m_dialogs.AnswerMessage(Answer::No);
    QTest::keyClick(Name(), Qt::Key_D, Qt::AltModifier);  // the access key clicks after a short press
    // The list keeps the first question, so the second one brings it to 2. The wait is needed
    // because the button answers its access key with a delay.
    QTRY_COMPARE(m_dialogs.AskedList().size(), std::size_t(2));
    QCOMPARE(m_dialogs.LastMessage(), std::string("Are you sure you want to delete file 'a.txt'?"));
    // The pattern in the field was resolved to the file it matches, and the answer No leaves both
    // the file and the dialog in place.
    QVERIFY(std::filesystem::exists(m_folder / "a.txt"));
    QVERIFY(m_window->isVisible());
}

void tst_FrmExport::escapeClosesWithoutWriting()
{
    Open();
    QTest::keyClicks(Name(), QStringLiteral("horn"));
    // Esc closes as rejected even with a valid name in the field, and the writer is not run.
    QTest::keyClick(Name(), Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
    QVERIFY(std::filesystem::is_empty(m_folder));
}

QTEST_MAIN(tst_FrmExport)
#include "tst_frmexport.moc"
