/*
 * Adds the driver entries to the Tools menu and holds the driver library they share. OpenLibrary
 * notes the file and tries to open it; after a failure m_library is null, m_unusable holds the
 * reason, and Available tries again when an entry needs the library. The handlers check that they
 * may run, then open a window with callbacks that reach the library or the form. A driver is put
 * into the form through m_forward, and stored limits are followed by m_redraw.
 */
#include "app/drivertools.h"

#include <QAction>
#include <QMenu>

#include "drivers/recorddriver.h"
#include "drivers/report.h"
#include "drivers/ui/driverwindows.h"
#include "form/exchangeexport.h"
#include "form/inputform.h"
#include "model/checked.h"
#include "tolerance/severaldrivers.h"
#include "window/ui/qtsupport.h"
#include "window/dialogs.h"

namespace flarecal {

// The library is not opened here: until OpenLibrary has named a file, Available refuses with the
// text for a closed library.
DriverTools::DriverTools(InputForm &form, Dialogs &dialogs, Forward forward, std::function<void()> redraw,
                         QWidget *window)
    : QObject(window), m_form(form), m_dialogs(dialogs), m_forward(std::move(forward)), m_redraw(std::move(redraw)),
      m_window(window)
{
}

DriverTools::~DriverTools() = default;

void DriverTools::AddToMenu(QMenu *tools)
{
    tools->addSeparator()->setObjectName(QStringLiteral("mnuSeparatorDrivers"));
    const auto entry = [&](const QString &caption, const char *name, auto slot) {
        QAction *action = tools->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_mnuLibrary = entry(QStringLiteral("Driver &Library..."), "mnuToolsDriverLibrary", [this] { ShowLibrary(false); });
    m_mnuUse = entry(QStringLiteral("&Use Driver..."), "mnuToolsUseDriver", [this] { ShowLibrary(true); });
    m_mnuAdd = entry(QStringLiteral("Add Cur&rent Driver..."), "mnuToolsAddDriver", [this] { AddCurrentDriver(); });
    m_mnuLimits = entry(QStringLiteral("Driver Li&mits..."), "mnuToolsDriverLimits", [this] { ShowLimits(); });
    // The form may have changed since the menu was last open, so the entries are refreshed each
    // time it opens; the direct call below sets their first state.
    connect(tools, &QMenu::aboutToShow, this, &DriverTools::UpdateEntries);
    UpdateEntries();
}

// Driver Library is left out on purpose of the states set here: it stays enabled, and Available
// explains when the library can't be used.
void DriverTools::UpdateEntries()
{
    const MenuStates states = MenuStatesFor(MenuFactsOf(m_form, 0));
    m_mnuUse->setEnabled(states.useDriver);
    m_mnuAdd->setEnabled(states.addDriver);
    m_mnuLimits->setEnabled(states.driverLimits);
}

void DriverTools::OpenLibrary(const std::filesystem::path &dataFolder)
{
    // Kept even when opening fails, because Available needs the path to try again.
    m_libraryFile = DriverLibrary::PathIn(dataFolder);
    try {
        m_library = std::make_unique<DriverLibrary>(m_libraryFile);
        m_unusable.clear();
    } catch (const LibraryError &e) {
        m_library.reset();
        m_unusable = e.what();
        // A lock is another program's passing write: the next use tries again, and says so then.
        if (!e.Busy()) {
            m_dialogs.Message({Latin1Text(m_unusable), "Driver Library", Icon::Exclamation, Buttons::Ok, Answer::Ok});
        }
    }
}

// Call this before using m_library in a command: it retries a failed opening, and on false the
// user has already been told why. A library that is open is not opened again.
bool DriverTools::Available()
{
    if (!m_library && !m_libraryFile.empty()) {
        try {
            m_library = std::make_unique<DriverLibrary>(m_libraryFile);
            m_unusable.clear();
        } catch (const LibraryError &e) {
            m_unusable = e.what();
        }
    }
    if (!m_library) {
        // No reason is recorded when no opening has been tried, and the general text stands in.
        m_dialogs.Error(m_unusable.empty() ? std::string(kLibraryClosedText) : Latin1Text(m_unusable));
        return false;
    }
    return true;
}

std::optional<double> DriverTools::XmaxFor(const FieldSet &fields) const
{
    const auto air = AirOf(fields);
    // Tests m_library directly instead of calling Available, so that drawing a chart neither
    // retries the opening nor brings up a message.
    if (!m_library || !air) {
        return std::nullopt;
    }
    try {
        return DecimalValue(m_library->LimitsFor(DriverFieldsOf(fields), *air).xmax);
    } catch (const std::exception &) {
        return std::nullopt;  // the chart does without its Xmax line
    }
}

// Both library entries come here and open the same window. `use` adds the condition that the form
// can take a driver now; without it the window still opens, but with an empty callback when Use
// Driver is disabled.
void DriverTools::ShowLibrary(bool use)
{
    UpdateEntries();
    if (!Available() || (use && !m_mnuUse->isEnabled())) {
        return;
    }
    DriverLibraryWindow::Use useDriver;
    if (m_mnuUse->isEnabled()) {
        useDriver = [this](const Driver &driver, const DriverCount &count) {
            InputForm::SeveralDrivers several;
            // For a single driver `several` stays empty. Otherwise it captures `count` by value
            // and types the number and wiring into the fields it is given.
            if (count.count > 1) {
                several = [count](FieldSet &fields, RuleState &rules, std::string &error) {
                    return tolerance::TypeSeveralDrivers(fields, rules, count.count, count.wiring, error);
                };
            }
            // Read straight after m_forward, which must therefore run the function before
            // returning; if it doesn't run it at all, the answer is false.
            bool used = false;
            m_forward([&](InputForm &form) { used = form.UseDriver(driver, several); });
            return used;
        };
    }
    DriverLibraryWindow window(*m_library, m_dialogs, useDriver, m_window);
    window.exec();
}

void DriverTools::AddCurrentDriver()
{
    if (!Available()) {
        return;
    }
    // Checked before the editor opens, so that nobody fills in a driver that can't be stored.
    if (m_library->ReadOnly()) {
        m_dialogs.Error(Latin1Text(m_library->ReadOnlyText()));
        return;
    }
    const auto air = AirOf(m_form.Fields());
    if (!air) {
        m_dialogs.Error(std::string(kDriverAirText));
        return;
    }
    // A driver the library already has is reported and not added a second time.
    if (const auto known = AlreadyInLibrary(*m_library, DriverFieldsOf(m_form.Fields()), *air)) {
        m_dialogs.Message({Latin1Text(*known), "Add Current Driver", Icon::Information, Buttons::Ok, Answer::Ok});
        return;
    }
    Driver driver = DriverFromFields(DriverFieldsOf(m_form.Fields()), *air);
    // The comment is a single-byte text of the record file; drivers keep UTF-8.
    driver.notes = QString::fromLatin1(m_form.Fields().Text(field::Comment).c_str()).toStdString();
    // The callback returns an empty text once the driver is stored, or the library's reason when
    // adding failed.
    DriverEditor editor(QStringLiteral("Add Current Driver"), driver, m_dialogs,
                        [this](const Driver &entered) -> std::string {
                            try {
                                m_library->Add(entered);
                            } catch (const LibraryError &e) {
                                return e.what();
                            }
                            return {};
                        },
                        m_window);
    editor.exec();
}

void DriverTools::ShowLimits()
{
    UpdateEntries();
    // The entry's state is tested first, so a disabled command ends silently instead of showing
    // Available's error.
    if (!m_mnuLimits->isEnabled() || !Available()) {
        return;
    }
    const FieldSet &fields = m_form.Fields();
    const auto air = AirOf(fields);
    const DriverFields driverFields = DriverFieldsOf(fields);
    // Without usable air values `match` stays empty and `limits` keeps its defaults; the window
    // still opens, but its saving callback then stores nothing.
    std::optional<Driver> match;
    DriverLimits limits;
    if (air) {
        limits = m_library->LimitsFor(driverFields, *air, &match);
    }
    const QString who = QString::fromStdString(DriverLimitsHeading(match ? std::optional(match->Name()) : std::nullopt));
    DriverLimitsWindow window(
        who, limits,
        [this](const LimitValues &values) {
            // Reads the form at each call, while the saving callback below works on copies of the
            // driver's fields, air and match, so limits are stored for the driver the window was
            // opened with.
            return DriverLimitTable(m_form.Calculation(), m_form.Fields(), m_form.Grid(), values);
        },
        [this, driverFields, air, match](const DriverLimits &entered) -> std::string {
            if (!air) {
                return {};
            }
            // The library's driver keeps its data sheet's values unless the user says otherwise.
            if (const std::string question = match ? LimitsChangeQuestion(*match, entered) : std::string();
                !question.empty() &&
                m_dialogs.Message({Latin1Text(question), "Driver Limits", Icon::Question, Buttons::YesNo, Answer::No}) !=
                    Answer::Yes) {
                // Declining returns the same empty text as success, but nothing is stored or
                // redrawn.
                return {};
            }
            try {
                m_library->RememberLimits(driverFields, *air, entered);
            } catch (const LibraryError &e) {
                return e.what();
            }
            // Comes after the limits are stored, because XmaxFor reads the chart's Xmax from the
            // library.
            m_redraw();
            return {};
        },
        m_dialogs, m_window);
    window.exec();
}

}  // namespace flarecal
