/*
 * Turns an OptionRequest into a modal dialog of radio buttons and returns the code that belongs to
 * the chosen one. The constructor creates the full array of buttons, hides those the request does
 * not fill and then calls Layout, which measures and places the rest. A button's index ties
 * everything together: the same index finds its caption, its code and its rectangle in the layout.
 * OK looks up the code through SelectedOption, while Cancel leaves m_result empty.
 */
#include "window/ui/frmoptions.h"

#include <algorithm>

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "window/ui/qtsupport.h"
#include "window/optionslayout.h"

namespace flarecal {

FrmOptions::FrmOptions(const OptionRequest &request, QWidget *parent)
    : QDialog(parent),
      m_request(request),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      m_cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(ToQString(request.title));
    setFont(QtFont(SansFont()));
    auto *group = new QButtonGroup(this);
    for (std::size_t i = 0; i < m_optOption.size(); ++i) {
        auto *option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("optOption%1").arg(i));
        // An option needs both a caption and a code: three captions with two codes show two
        // options. Entries beyond the size of m_optOption get no button. The shown options
        // therefore always form an unbroken run from index 0.
        const bool shown = i < request.captions.size() && i < request.codes.size();
        if (shown) {
            option->setText(ToQString(request.captions[i]));
        }
        option->setVisible(shown);
        group->addButton(option, static_cast<int>(i));
        m_optOption[i] = option;
    }
    m_optOption[0]->setChecked(true);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_optOption[0]->setFocus();

    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        const int selected = SelectedOption();
        // Without a selectable option the dialog still closes as accepted, but the result stays
        // empty, just as after Cancel.
        if (selected >= 0) {
            m_result = m_request.codes[static_cast<std::size_t>(selected)];
        }
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    Layout();
}

std::string FrmOptions::Ask(const OptionRequest &request, QWidget *parent)
{
    FrmOptions dialog(request, parent);
    dialog.exec();
    return dialog.Result();
}

// Gives the index of the checked option or -1. Hidden buttons are skipped because the constructor
// checks option 0 even when the request has no options; its index would then reach past the end of
// the codes.
int FrmOptions::SelectedOption() const
{
    for (std::size_t i = 0; i < m_optOption.size(); ++i) {
        if (m_optOption[i]->isChecked() && !m_optOption[i]->isHidden()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void FrmOptions::Layout()
{
    const ScreenMetrics metrics = MetricsOf(*this);
    OptionsSizes sizes;
    int optionHeight = 0;
    for (const QRadioButton *option : m_optOption) {
        // isHidden() tells whether the button was hidden explicitly. isVisible() would not do
        // here: it is false for every child until the dialog itself is shown, and Layout runs in
        // the constructor.
        if (!option->isHidden()) {
            // Hidden buttons come only after the shown ones, so position i in optionWidths is also
            // index i in m_optOption.
            sizes.optionWidths.push_back(metrics.TwipsX(option->sizeHint().width()));
            optionHeight = std::max(optionHeight, option->sizeHint().height());
        }
    }
    sizes.optionHeight = metrics.TwipsY(optionHeight);
    const ButtonTwips button = ButtonSize(*m_cmdOK, metrics);
    sizes.buttonWidth = button.width;
    sizes.buttonHeight = button.height;
    const OptionsLayout layout = LayoutOptionsDialog(m_request.left, sizes);
    for (std::size_t i = 0; i < layout.options.size(); ++i) {
        m_optOption[i]->setGeometry(metrics.Pixels(layout.options[i]));
    }
    m_cmdOK->setGeometry(metrics.Pixels(layout.ok));
    m_cmdCancel->setGeometry(metrics.Pixels(layout.cancel));
    setFixedSize(metrics.PixelsX(layout.width), metrics.PixelsY(layout.height));
}

void FrmOptions::keyPressEvent(QKeyEvent *event)
{
    // An access key selects its option also without Alt, as the letters of a dialog do where
    // nothing takes text input; with Alt the buttons' own shortcuts handle it.
    const QString typed = event->text();
    if (event->modifiers() == Qt::NoModifier && typed.size() == 1) {
        // toLatin1() gives 0 for a character outside Latin-1; the test for 0 below keeps such a
        // key from matching a caption.
        const char key = static_cast<char>(typed.at(0).toUpper().toLatin1());
        for (std::size_t i = 0; i < m_request.captions.size() && i < m_optOption.size(); ++i) {
            if (key != 0 && AccessKey(m_request.captions[i]) == key) {
                m_optOption[i]->setChecked(true);
                m_optOption[i]->setFocus(Qt::ShortcutFocusReason);
                return;
            }
        }
    }
    // Keys that select nothing go on to QDialog, which handles Enter and Esc.
    QDialog::keyPressEvent(event);
}

void FrmOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(*this);
}

}  // namespace flarecal
