// Calculate in the real window, timed from the click to the last result page drawn and shown,
// next to the same sweep without a window. It prints the figures and asserts only what the run
// must do, never how fast: the machines that run the tests are shared. The longest horn is
// timed only with FLARECAL_TIMING=1 (run it under Xvfb with QT_QPA_PLATFORM=xcb to measure).

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/frminput.h"
#include "model/calculation.h"
#include "model/fieldtext.h"
#include "records/datadir.h"
#include "records/record.h"
#include "../support/longesthorn.h"

using flarecal::FrmInput;

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

class tst_CalculateTiming : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defaultRecord();
    void longestHorn();

private:
    // Milliseconds from the click on Calculate to the result page shown, `runs` times.
    std::vector<double> TimeCalculate(int runs);
    // Milliseconds of the sweep alone, as flarecal-cli runs it.
    static std::vector<double> TimeSweep(const flarecal::FieldSet &fields, const flarecal::RunOptions &options,
                                         int runs);

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FrmInput> m_window;
};

void tst_CalculateTiming::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    qputenv("FLARECAL_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("Flarecal"))));
    const std::filesystem::path folder = flarecal::DataDirectory();
    std::filesystem::create_directories(folder);
    // Plane wavefront, resonances not masked, the SPL response first: no question is asked.
    std::ofstream(folder / std::string(flarecal::kSettingsFileName), std::ios::binary) << "112";
    std::ofstream records(folder / std::string(flarecal::kRecordFileName), std::ios::binary);
    for (const flarecal::FieldSet &fields :
         {flarecal::DefaultRecordFields(), flarecal::testsupport::LongestHyperbolic()}) {
        const flarecal::RecordBytes bytes = flarecal::EncodeRecord(flarecal::RecordFromFields(fields, ' '));
        records.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    records.close();
    m_window = std::make_unique<FrmInput>(folder);
    QVERIFY(m_window->Start());
    m_window->show();
    // Only exposed: an X server without a window manager activates no window, so the test
    // clicks the buttons and takes the menu entries rather than typing.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_CalculateTiming::cleanup() { m_window.reset(); }

std::vector<double> tst_CalculateTiming::TimeCalculate(int runs)
{
    std::vector<double> ms;
    auto *calculate = m_window->findChild<QPushButton *>(QStringLiteral("cmdCalculate"));
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(calculate, Qt::LeftButton);
        // The pages are drawn when the click returns; this paints the one in front.
        QCoreApplication::processEvents();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (!m_window->windowTitle().contains(QStringLiteral("SPL Response"))) {
            qWarning("Calculate did not end on the SPL response: %s", qPrintable(m_window->windowTitle()));
            return {};
        }
        m_window->findChild<QAction *>(QStringLiteral("mnuChild1"))->trigger();  // back to the input parameters
        if (!m_window->windowTitle().contains(QStringLiteral("Input Parameters"))) {
            qWarning("Escape did not return to the input parameters: %s", qPrintable(m_window->windowTitle()));
            return {};
        }
    }
    return ms;
}

std::vector<double> tst_CalculateTiming::TimeSweep(const flarecal::FieldSet &fields,
                                                   const flarecal::RunOptions &options, int runs)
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

void tst_CalculateTiming::defaultRecord()
{
    const std::vector<double> window = TimeCalculate(5);
    QCOMPARE(window.size(), std::size_t{5});
    const std::vector<double> sweep = TimeSweep(flarecal::DefaultRecordFields(), {}, 5);
    qInfo("default record: click to page shown %.1f ms (median of 5, first %.1f ms); sweep alone %.2f ms",
          Median(window), window.front(), Median(sweep));
}

void tst_CalculateTiming::longestHorn()
{
    if (qEnvironmentVariableIntValue("FLARECAL_TIMING") == 0) {
        QSKIP("set FLARECAL_TIMING=1 to time the longest horn");
    }
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("cmdNext")), Qt::LeftButton);  // record 2
    for (const char *wavefront : {"Plane", "Isophase"}) {
        // The settings file is read at every Calculate: 1 plane, 2 isophase.
        std::ofstream(flarecal::DataDirectory() / std::string(flarecal::kSettingsFileName), std::ios::binary)
            << (wavefront[0] == 'P' ? "112" : "212");
        flarecal::RunOptions options;
        options.wavefront = wavefront;
        std::vector<double> window;
        std::vector<double> sweep;
        for (int round = 0; round < 5; ++round) {  // interleaved, so that both see the same load
            const std::vector<double> w = TimeCalculate(1);
            QCOMPARE(w.size(), std::size_t{1});
            window.push_back(w.front());
            sweep.push_back(TimeSweep(flarecal::testsupport::LongestHyperbolic(), options, 1).front());
        }
        qInfo("longest horn, %s: click to page shown %.1f ms, sweep alone %.1f ms (medians of 5): %.2fx", wavefront,
              Median(window), Median(sweep), Median(window) / Median(sweep));
    }
}

QTEST_MAIN(tst_CalculateTiming)
#include "tst_calculatetiming.moc"
