/*
 * Builds a modal dialog around one filtered text field and hands the typed text back as a string.
 * The constructor sets font and texts first and then calls Layout, which measures the finished
 * widgets in pixels, gets their places in twips from LayoutPromptDialog and converts those back to
 * pixels. The validator checks the field on each edit, so OK stores the text without a further
 * check. Ask creates, runs and destroys the dialog and returns m_result, which only the OK handler
 * fills.
 */
#include "window/ui/frminputbox.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "window/ui/qtsupport.h"
#include "window/promptdialog.h"

namespace flarecal {
namespace {

// Wide enough for the longest converter prompt to wrap into three lines and for both buttons.
constexpr int kTextWidth = 4800;

// The keystroke filter. Validating the whole text refuses a typed character and a paste alike
// when they bring anything but digits, periods and commas; deleting always passes.
class PromptValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // The range check comes first because FromQString converts to Latin-1, which has no form
        // for a character above 0xFF; such a character must be refused before the conversion can
        // alter it.
        const bool singleByte = std::ranges::all_of(input, [](QChar c) { return c.unicode() < 0x100; });
        // Invalid, rather than Intermediate, is what makes QLineEdit reject the edit and keep its
        // former text.
        return singleByte && PromptTextPasses(FromQString(input)) ? Acceptable : Invalid;
    }
};

}  // namespace

FrmInputBox::FrmInputBox(const std::string &title, const std::string &prompt, QWidget *parent)
    : QDialog(parent),
      m_lblPrompt(new QLabel(this)),
      m_txtInput(new QLineEdit(this)),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      m_cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmInputBox"));
    setWindowTitle(ToQString(title));
    setFont(QtFont(SansFont()));
    m_lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    m_lblPrompt->setTextFormat(Qt::PlainText);
    m_lblPrompt->setWordWrap(true);
    m_lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblPrompt->setText(ToQString(prompt));
    m_txtInput->setObjectName(QStringLiteral("txtInput"));
    m_txtInput->setValidator(new PromptValidator(m_txtInput));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setTabOrder(m_txtInput, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);
    m_txtInput->setFocus();

    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        // The text is stored before accept() ends the dialog's event loop, because Ask reads it as
        // soon as exec() returns.
        m_result = FromQString(m_txtInput->text());
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Last, since the label's height depends on the font and prompt set above.
    Layout();
}

std::string FrmInputBox::Ask(const std::string &title, const std::string &prompt, QWidget *parent)
{
    FrmInputBox dialog(title, prompt, parent);
    dialog.exec();
    return dialog.Result();
}

void FrmInputBox::Layout()
{
    const ScreenMetrics metrics = MetricsOf(*this);
    // heightForWidth works in pixels while the layout works in twips: at 15 twips per pixel the
    // 4800 twips are 320 pixels, and the wrapped height goes back to twips.
    const int textWidth = metrics.PixelsX(kTextWidth);
    PromptSizes sizes;
    sizes.textWidth = kTextWidth;
    sizes.promptHeight = metrics.TwipsY(m_lblPrompt->heightForWidth(textWidth));
    sizes.textHeight = metrics.TwipsY(m_txtInput->sizeHint().height());
    const ButtonTwips button = ButtonSize(*m_cmdOK, metrics);
    sizes.buttonWidth = button.width;
    sizes.buttonHeight = button.height;
    const PromptLayout layout = LayoutPromptDialog(sizes);
    m_lblPrompt->setGeometry(metrics.Pixels(layout.prompt));
    m_txtInput->setGeometry(metrics.Pixels(layout.text));
    m_cmdOK->setGeometry(metrics.Pixels(layout.ok));
    m_cmdCancel->setGeometry(metrics.Pixels(layout.cancel));
    setFixedSize(metrics.PixelsX(layout.width), metrics.PixelsY(layout.height));
}

void FrmInputBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(*this);
}

}  // namespace flarecal
