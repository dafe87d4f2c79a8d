#pragma once
// frmOptimize, the design search window (Tools > Optimize...): the free fields with their
// bounds, the objective over a band, the limits and the search's effort; while it runs, the SPL
// of the best design so far against the reference and the start, the evaluations per second and
// Cancel; at the end the best few designs, one of which "Add as New Record" hands to the input
// window. The search runs on threads of its own; the window looks at it four times a second.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QDialog>

#include "model/fieldset.h"
#include "model/resulttables.h"
#include "optimize/search.h"
#include "optimize/searchchart.h"
#include "optimize/setup.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;
class QVBoxLayout;

namespace flarecal {

class FrmOptimize : public QDialog {
    Q_OBJECT
public:
    /// What the search starts from: the design the input window shows, its rules run.
    struct Start {
        FieldSet fields;
        FrequencyGrid grid;
        RunOptions run;        ///< masking and wavefront as the Options ask for them
        std::string caption;   ///< "Record 2 of 5: Default horn loudspeaker parameters"
        std::optional<double> xmax;  ///< the driver's Xmax (mm, peak) when the driver library knows it
        std::optional<SearchSetup> setup;  ///< the set-up last used on this record file, shown instead of the defaults
        /// Keeps the set-up shown, for the next opening: called when a search starts and when the window closes.
        std::function<void(const SearchSetup &setup)> keep;
        /// The caption of the start as the input window counts now (records added since), or empty.
        std::function<std::string()> recaption;
    };
    /// Adds `design` as a new record (comment `comment`, free fields `free`); returns an empty text
    /// when it was added or the user cancelled, otherwise why it was not.
    using AddRecord = std::function<std::string(const FieldSet &design, const std::vector<int> &free,
                                                const std::string &comment)>;

    FrmOptimize(Start start, AddRecord addRecord, QWidget *parent = nullptr);
    ~FrmOptimize() override;

    /// Starts the search with the settings shown; a setting that stops it is told in the status line.
    void StartSearch();
    /// Asks a running search to stop; the best so far stays.
    void CancelSearch();
    bool Running() const { return m_thread.joinable(); }
    /// The result of the last search that ended.
    const std::optional<SearchResult> &Result() const { return m_result; }
    /// The set-up as the widgets show it, in words.
    SearchSetup Setup() const;
    /// What the chart shows now.
    const SearchChart &ShownChart() const { return m_chartShown; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
    void done(int result) override;

private:
    void BuildSetup(QWidget *area);
    void BuildFieldTable(QWidget *area, QVBoxLayout *column);
    void BuildObjective(QWidget *area, QVBoxLayout *column);
    void BuildLimits(QWidget *area, QVBoxLayout *column);
    void BuildSearch(QWidget *area, QVBoxLayout *column);
    /// Shows `setup` in the widgets: the fields it frees with its bounds, and the rest of it.
    void ShowSetup(const SearchSetup &setup);
    void KeepSetup() const;
    /// The SPL of the design selected among the results, when they are for the band shown.
    const std::vector<double> *SelectedSpl() const;
    void BuildProgress(QWidget *area);
    /// The problem and settings the window shows; `forSearch` also checks them with CheckProblem.
    bool ReadProblem(OptimizeProblem &problem, SearchSettings &settings, std::string &error, bool forSearch) const;
    /// Shows the start design's response over the band and its reference before a search.
    void Preview();
    void Poll();
    void Finished();
    void ShowDesign(int row);
    void DrawChart(const std::vector<double> *best);
    void AddSelected();
    void SetRunning(bool running);

    Start m_start;
    AddRecord m_addRecord;
    std::vector<int> m_choices;  // the rows of the field table

    QTableWidget *m_fieldTable = nullptr;
    QLineEdit *m_bandLow = nullptr;
    QLineEdit *m_bandHigh = nullptr;
    QButtonGroup *m_objective = nullptr;
    QLineEdit *m_flatSlope = nullptr;
    QLineEdit *m_level = nullptr;
    QLineEdit *m_levelSlope = nullptr;
    QLineEdit *m_ripple = nullptr;
    QLineEdit *m_targetFile = nullptr;
    QPushButton *m_browseTarget = nullptr;
    struct LimitRow {
        QCheckBox *check = nullptr;
        QLineEdit *value = nullptr;
    };
    LimitRow m_maxLength, m_maxMouth, m_minThroat, m_xmax;
    QSpinBox *m_evaluations = nullptr;
    QSpinBox *m_starts = nullptr;
    QSpinBox *m_seed = nullptr;
    QSpinBox *m_threads = nullptr;
    QComboBox *m_wavefront = nullptr;
    QCheckBox *m_masking = nullptr;

    QLabel *m_lblStart = nullptr;
    QLabel *m_chart = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_counts = nullptr;
    QTableWidget *m_designs = nullptr;
    QPushButton *m_cmdStart = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdAdd = nullptr;
    QPushButton *m_cmdClose = nullptr;
    QTimer *m_timer = nullptr;

    std::unique_ptr<Search> m_search;
    std::thread m_thread;
    std::optional<SearchResult> m_running;  // filled by the search thread as it ends
    std::optional<SearchResult> m_result;
    std::unique_ptr<PreparedProblem> m_shown;  // the problem the chart is drawn for
    std::vector<double> m_startSpl;
    std::vector<double> m_bandFrequencies;
    SearchChart m_chartShown;
};

}  // namespace flarecal
