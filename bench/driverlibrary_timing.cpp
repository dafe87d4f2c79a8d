// The Driver Library window with a long list: each keystroke of a search timed from the key to
// the list repainted (offscreen), with the library's order and sorted by a column of numbers;
// then Add, Edit and Delete of WRITES drivers one by one and Import of 1,000 at once, each
// through the window's writer, timed as the longest stall of the window's event loop while it
// is written and shown (and the time until the list shows it). Prints medians and maxima in
// milliseconds.
//
//   driverlibrary_timing [drivers] [writes]   (default 10000 and 1000; QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drivers/exchange.h"
#include "drivers/library.h"
#include "drivers/librarywriter.h"
#include "drivers/ui/driverwindows.h"
#include "window/dialogs.h"
#include "../tests/support/scripteddialogs.h"

namespace {

using namespace flarecal;

Driver MadeUp(int n)
{
    Driver d;
    d.maker = "Maker " + std::to_string(n % 97);
    d.model = "M" + std::to_string(n) + "-" + std::to_string(8 + n % 10);
    const auto put = [&d](Param p, double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", v);
        d.SetValue(p, text);
    };
    put(Param::fs, 25 + n % 40);
    put(Param::Qes, 0.3 + (n % 7) * 0.05);
    put(Param::Qms, 3 + n % 5);
    put(Param::Vas, 10 + n % 50);
    put(Param::Sd, 300 + n % 600);
    put(Param::Re, 5.5 + (n % 3) * 0.4);
    put(Param::Le, 0.5 + (n % 9) * 0.1);
    put(Param::Xmax, 3 + n % 8);
    put(Param::Pe, 50 + 25 * (n % 16));
    return d;
}

std::vector<Driver> MadeUp(int first, int count)
{
    std::vector<Driver> drivers;
    for (int n = first; n < first + count; ++n) {
        drivers.push_back(MadeUp(n));
    }
    return drivers;
}

struct Figures {
    std::vector<double> ms;
    void Print(const char *what) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-52s median %7.2f ms, max %7.2f ms (%zu)\n", what, sorted[sorted.size() / 2], sorted.back(),
                    sorted.size());
    }
};

template <class Work>
double Turn(Work work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QCoreApplication::processEvents();  // the repaint
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    QTemporaryDir folder;
    DriverLibrary library(DriverLibrary::PathIn(folder.path().toStdString()));
    library.Import(MadeUp(0, count));
    testing::ScriptedDialogs dialogs;
    DriverLibraryWindow window(library, dialogs, {});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    auto *table = window.findChild<QTableView *>(QStringLiteral("tblDrivers"));
    std::printf("%d drivers\n", count);
    {
        Figures query;
        for (int i = 0; i < 5; ++i) {
            query.ms.push_back(Turn([&] { (void)library.List(""); }));
        }
        query.Print("the library's query alone, every driver");
    }

    const auto typeAndClear = [&](const QString &text) {
        Figures keys;
        for (const QChar c : text) {
            keys.ms.push_back(Turn([&] { QTest::keyClick(search, c.toLatin1()); }));
        }
        keys.ms.push_back(Turn([&] { search->clear(); }));
        return keys;
    };
    typeAndClear(QStringLiteral("maker 4")).Print("search keystrokes, library order");
    table->horizontalHeader()->setSortIndicator(4, Qt::DescendingOrder);  // Vas
    typeAndClear(QStringLiteral("maker 4")).Print("search keystrokes, sorted by Vas");
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

    // Add, Edit and Delete one driver at a time and Import 1,000 at once, each through the
    // window's writer as the buttons do, each waited for in the event loop. A timer ticking
    // every millisecond measures the longest the loop stood still: that is how long the window
    // did not answer (the writer's own time, the disk's commit, is on its thread).
    const int writes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    const auto stalls = [&](const std::vector<LibraryChange> &changes, const char *what) {
        Figures stall, wall;
        QElapsedTimer sinceTick;
        double longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        for (const LibraryChange &change : changes) {
            QEventLoop loop;
            QObject::connect(&window, &DriverLibraryWindow::written, &loop, &QEventLoop::quit);
            longest = 0;
            QElapsedTimer clock;
            clock.start();
            sinceTick.start();
            ticker.start();
            window.Write(change);
            loop.exec();
            ticker.stop();
            longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            stall.ms.push_back(longest);
            wall.ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        char label[96];
        std::snprintf(label, sizeof label, "%s: longest stall", what);
        stall.Print(label);
        std::snprintf(label, sizeof label, "%s: until the list shows it", what);
        wall.Print(label);
    };
    std::vector<LibraryChange> adds, edits, deletes;
    for (const Driver &driver : MadeUp(count, writes)) {
        adds.push_back(LibraryChange::Adding(driver));
    }
    stalls(adds, "Add, one driver each");
    const std::vector<Driver> now = library.List();
    for (int i = 0; i < writes && i < static_cast<int>(now.size()); ++i) {
        Driver changed = now[static_cast<std::size_t>(i) * now.size() / static_cast<std::size_t>(writes)];
        changed.notes = "edited";
        edits.push_back(LibraryChange::Updating(changed));
        deletes.push_back(LibraryChange::Removing(changed));
    }
    stalls(edits, "Edit, one driver each");
    stalls(deletes, "Delete, one driver each");
    // Import reads and parses its file on the window's thread before the writer has it.
    const std::string csv = DriversCsv(MadeUp(count + writes, 1000));
    QElapsedTimer parsing;
    parsing.start();
    ImportError error;
    const auto parsed = ParseDrivers(csv, error);
    std::printf("%-52s %7.2f ms\n", "Import of 1,000 drivers: parsing the CSV", static_cast<double>(parsing.nsecsElapsed()) / 1e6);
    stalls({LibraryChange::Importing(*parsed)}, "Import of 1,000 drivers");
    return 0;
}
