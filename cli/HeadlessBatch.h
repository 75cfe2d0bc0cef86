#pragma once

#include "batch/BatchRows.h"
#include "batch/ConversionPlan.h"
#include "batch/RowCommand.h"
#include "process/JvCreateProcess.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <exception>

class TProgressReport;

// What every row of a batch without a window is converted with.
struct TBatchSetup {
    TChoices choices;
    QualityArguments quality;
    QByteArray converter;
    TOutputRule outputs;
};

// Converts the rows one after the other, as the window's batch does: the
// same plan, names, verification and never-replace rules, but no list file
// and no window.
class THeadlessBatch : public QObject {
public:
    THeadlessBatch(TBatchSetup setup, TProgressReport& report);

    // Rows that failed before their conversion could start (a missing file)
    // are added as failed and skipped.
    TBatchRows& Rows() { return m_rows; }

    // Runs every row in the event loop; returns when the batch has ended or
    // was stopped: 0 when every row was converted, 1 when one failed,
    // 128 + the signal after Stop.
    int Run();

    // Asks the running converter to stop and ends the batch once it has
    // ended (at most a few seconds later); its unfinished output is removed.
    void Stop(int signal);

private:
    void StartRow(int row);
    void RunConverter(const QByteArray& commandLine);
    // The row failed before its converter could run; the batch goes on.
    void NotStarted(int row, const std::exception& error);
    void ContinueAfter(int row);
    void Read(const QByteArray& line, bool startsOnNewLine);
    void Ended(quint32 exitCode);
    void Finish(int status);

    TBatchSetup m_setup;
    TProgressReport& m_report;
    TBatchRows m_rows;
    TJvCreateProcess m_runner;
    int m_row = -1;
    int m_stoppedBy = 0;
    QString m_unfinishedOutput;
    QTimer m_stopGrace;
    int m_status = -1;
};
