// The Driver Library window with a long list: each keystroke of a search timed from the key to
// the list repainted (offscreen), with the library's order and sorted by a column of numbers;
// then Add of 1,000 drivers one by one and Import of 1,000 at once, each timed as the one turn
// of the event loop it takes in the window (the store, the new query and the repaint), which
// is the longest the window stops answering. Prints medians and maxima in milliseconds.
//
//   driverlibrary_timing [drivers]     (default 10000; QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QElapsedTimer>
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

#include "drivers/library.h"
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

    // The turn of a store is the library's write (its commit waits for the disk) and then the
    // window's new reading of the library; the two are timed apart, as the disk is shared.
    Figures adds, addWrites, addShows;
    for (const Driver &driver : MadeUp(count, 1000)) {
        QElapsedTimer clock;
        clock.start();
        library.Add(driver);
        const double write = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const double show = Turn([&] { window.Reload(); });
        addWrites.ms.push_back(write);
        addShows.ms.push_back(show);
        adds.ms.push_back(write + show);
    }
    adds.Print("Add of 1,000 drivers, one turn each");
    addWrites.Print("  of which the library's write");
    addShows.Print("  of which the window's refresh");
    QElapsedTimer clock;
    clock.start();
    library.Import(MadeUp(count + 1000, 1000));
    const double write = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double show = Turn([&] { window.Reload(); });
    std::printf("%-52s %7.2f ms: the library's write %.2f ms, the window's refresh %.2f ms\n",
                "Import of 1,000 drivers, one turn", write + show, write, show);
    return 0;
}
