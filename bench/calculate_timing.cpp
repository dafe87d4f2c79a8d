// Calculate in the real window, timed from the click to the last result page drawn and shown,
// next to the same sweep without a window, for the default record and the longest horn (plane
// and isophase wavefronts). Run it under Xvfb with QT_QPA_PLATFORM=xcb to measure what a user
// sees; `offscreen` times the drawing alone. Prints medians of five runs; exits 1 when a run
// did not end where it should.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/frminput.h"
#include "model/calculation.h"
#include "model/fieldtext.h"
#include "records/datadir.h"
#include "records/record.h"
#include "../tests/support/longesthorn.h"

namespace {

using flarecal::FrmInput;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from the click on Calculate to the result page shown, `runs` times; empty when
// a run did not reach the SPL response and back.
std::vector<double> TimeCalculate(FrmInput &window, int runs)
{
    std::vector<double> ms;
    auto *calculate = window.findChild<QPushButton *>(QStringLiteral("cmdCalculate"));
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(calculate, Qt::LeftButton);
        // The pages are drawn when the click returns; this paints the one in front.
        QCoreApplication::processEvents();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (!window.windowTitle().contains(QStringLiteral("SPL Response"))) {
            std::fprintf(stderr, "Calculate did not end on the SPL response: %s\n", qPrintable(window.windowTitle()));
            return {};
        }
        window.findChild<QAction *>(QStringLiteral("mnuChild1"))->trigger();  // back to the input parameters
        if (!window.windowTitle().contains(QStringLiteral("Input Parameters"))) {
            std::fprintf(stderr, "Escape did not return to the input parameters: %s\n",
                         qPrintable(window.windowTitle()));
            return {};
        }
    }
    return ms;
}

// Milliseconds of the sweep alone, as flarecal-cli runs it.
std::vector<double> TimeSweep(const flarecal::FieldSet &fields, const flarecal::RunOptions &options, int runs)
{
    std::vector<double> ms;
    const flarecal::FrequencyGrid grid;
    flarecal::ResultTables tables(grid.count);
    flarecal::ChartExtremes extremes;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        flarecal::CalculationState state = flarecal::PrepareRun(fields, options, 0);
        flarecal::Sweep(state, fields, grid, tables, extremes);
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir root;
    if (!root.isValid()) {
        return 1;
    }
    qputenv("FLARECAL_HOME", QFile::encodeName(root.filePath(QStringLiteral("Flarecal"))));
    const std::filesystem::path folder = flarecal::DataDirectory();
    std::filesystem::create_directories(folder);
    // Plane wavefront, resonances not masked, the SPL response first: no question is asked.
    std::ofstream(folder / std::string(flarecal::kSettingsFileName), std::ios::binary) << "112";
    {
        std::ofstream records(folder / std::string(flarecal::kRecordFileName), std::ios::binary);
        for (const flarecal::FieldSet &fields :
             {flarecal::DefaultRecordFields(), flarecal::testsupport::LongestHyperbolic()}) {
            const flarecal::RecordBytes bytes = flarecal::EncodeRecord(flarecal::RecordFromFields(fields, ' '));
            records.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    FrmInput window(folder);
    if (!window.Start()) {
        return 1;
    }
    window.show();
    // Only exposed: an X server without a window manager activates no window, so the buttons are
    // clicked and the menu entries taken rather than typed.
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }

    const std::vector<double> first = TimeCalculate(window, 5);
    if (first.size() != 5) {
        return 1;
    }
    const std::vector<double> sweep = TimeSweep(flarecal::DefaultRecordFields(), {}, 5);
    std::printf("default record: click to page shown %.1f ms (median of 5, first %.1f ms); sweep alone %.2f ms\n",
                Median(first), first.front(), Median(sweep));

    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdNext")), Qt::LeftButton);  // record 2
    for (const char *wavefront : {"Plane", "Isophase"}) {
        // The settings file is read at every Calculate: 1 plane, 2 isophase.
        std::ofstream(folder / std::string(flarecal::kSettingsFileName), std::ios::binary)
            << (wavefront[0] == 'P' ? "112" : "212");
        flarecal::RunOptions options;
        options.wavefront = wavefront;
        std::vector<double> shown;
        std::vector<double> alone;
        for (int round = 0; round < 5; ++round) {  // interleaved, so that both see the same load
            const std::vector<double> w = TimeCalculate(window, 1);
            if (w.size() != 1) {
                return 1;
            }
            shown.push_back(w.front());
            alone.push_back(TimeSweep(flarecal::testsupport::LongestHyperbolic(), options, 1).front());
        }
        std::printf("longest horn, %s: click to page shown %.1f ms, sweep alone %.1f ms (medians of 5): %.2fx\n",
                    wavefront, Median(shown), Median(alone), Median(shown) / Median(alone));
    }
    return 0;
}
