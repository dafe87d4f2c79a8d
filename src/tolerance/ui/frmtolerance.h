#pragma once
// frmTolerance, the tolerance analysis window (Tools > Tolerances...): the spreads of the
// driver's and the build's fields, the samples, the seed and a goal; the analysis runs on a
// thread of its own, the window looks at it four times a second and Cancel stops it; at the end
// the sensitivity table, ranked, and the yield, which Copy and Save as CSV hand on. Its texts
// and its reading of the set-up are the core's (tolerance/setup).

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <QDialog>

#include "tolerance/setup.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace flarecal {

class FrmTolerance : public QDialog {
    Q_OBJECT
public:
    struct Start {
        FieldSet fields;       ///< the design the input window shows, its rules run
        RunOptions run;        ///< masking and wavefront of its calculation
        std::string caption;   ///< "Record 1 of 5: Default horn loudspeaker parameters"
        /// Called on the window's thread with every result that ended: the result pages show its bands.
        std::function<void(const tolerance::Result &, const tolerance::Request &)> finished;
    };

    explicit FrmTolerance(Start start, QWidget *parent = nullptr);
    ~FrmTolerance() override;

    /// Starts the analysis with the set-up shown; a set-up that is wrong is told in the status line.
    void StartRun();
    /// Asks a running analysis to stop; nothing of it is kept.
    void CancelRun();
    bool Running() const { return m_thread.joinable(); }
    const std::optional<tolerance::Result> &Result() const { return m_result; }
    /// The set-up as the widgets show it.
    tolerance::TypedSetup ShownSetup() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void BuildSetup(QWidget *area);
    QGroupBox *BuildGoal(QWidget *area);
    void BuildResult(QWidget *area);
    void AddRow(const tolerance::SpreadRow &row);
    void FillRows(const std::vector<tolerance::SpreadRow> &rows);
    void RemoveRow();
    void BrowseTarget();
    void GoalChanged();
    void Poll();
    void Finished();
    void ShowResult();
    void Copy();
    void SaveCsv();
    void SetRunning(bool running);
    void SetStatus(const std::string &text);

    Start m_start;
    std::vector<std::string> m_choices;
    bool m_filling = false;  // rows being put in: no default to apply

    QTableWidget *m_spreads = nullptr;
    QPushButton *m_cmdAddRow = nullptr;
    QPushButton *m_cmdRemoveRow = nullptr;
    QPushButton *m_cmdDefaults = nullptr;
    QLineEdit *m_samples = nullptr;
    QLineEdit *m_seed = nullptr;
    QComboBox *m_goal = nullptr;
    QLineEdit *m_within = nullptr;
    QLabel *m_withinLabel = nullptr;
    QLineEdit *m_low = nullptr;
    QLineEdit *m_high = nullptr;
    QLineEdit *m_target = nullptr;
    QPushButton *m_cmdBrowse = nullptr;

    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QTableWidget *m_sensitivity = nullptr;
    QLabel *m_yield = nullptr;
    QPushButton *m_cmdStart = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdCopy = nullptr;
    QPushButton *m_cmdSave = nullptr;
    QPushButton *m_cmdClose = nullptr;
    QTimer *m_timer = nullptr;

    // The run: its request (the thread reads it), its counters, and what the thread leaves.
    std::unique_ptr<tolerance::Request> m_request;
    std::atomic<int> m_done{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_over{false};
    std::thread m_thread;
    std::optional<tolerance::Result> m_running;
    std::string m_failure;  // the sentence of an analysis that threw
    std::optional<tolerance::Result> m_result;
    std::optional<tolerance::Request> m_resultRequest;
};

}  // namespace flarecal
