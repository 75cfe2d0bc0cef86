#pragma once

#include "batch/ConversionPlan.h"
#include "batch/FileFacts.h"
#include "batch/SourceTree.h"
#include "engine/FFmpegFrmComponents.h"
#include "settings/OptionKinds.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <optional>

class TBatchRows;
struct TConverterAbilities;
struct TSourceReading;
class TJvComboBox;
class TSqliteQuery;

// The controller behind every event of the main window. It is created for
// one event, binds itself to the window's components and the shared query,
// does one operation and is freed; everything lasting lives in the
// components and in the database.
class TFFmpegFunc {
public:
    TFFmpegFunc();
    TFFmpegFunc(const TFFmpegFunc&) = delete;
    TFFmpegFunc& operator=(const TFFmpegFunc&) = delete;

    // Option selectors and their saved choices.
    int GetSavedIndex(int tag);
    QByteArray GetVdoCodecCmd() { return GetOptionCmd(VdoCodec); }
    QByteArray GetVdoBitrateCmd() { return GetOptionCmd(VdoBitrate); }
    QByteArray GetVdoSizeCmd() { return GetOptionCmd(VdoSize); }
    QByteArray GetVdoFpsCmd() { return GetOptionCmd(VdoFps); }
    QByteArray GetVdoAspectCmd() { return GetOptionCmd(VdoAspect); }
    QByteArray GetAdoCodecCmd() { return GetOptionCmd(AdoCodec); }
    QByteArray GetAdoBitrateCmd() { return GetOptionCmd(AdoBitrate); }
    QByteArray GetAdoChannelsCmd() { return GetOptionCmd(AdoChannels); }
    QByteArray GetAdoFreqCmd() { return GetOptionCmd(AdoFreq); }
    QByteArray GetContainerCmd() { return GetOptionCmd(Container); }
    void LoadVdoCodecList() { LoadOptionList(VdoCodec); }
    void LoadVdoBitrateList() { LoadOptionList(VdoBitrate); }
    void LoadVdoSizeList() { LoadOptionList(VdoSize); }
    void LoadVdoFpsList() { LoadOptionList(VdoFps); }
    void LoadVdoAspectList() { LoadOptionList(VdoAspect); }
    void LoadAdoCodecList() { LoadOptionList(AdoCodec); }
    void LoadAdoBitrateList() { LoadOptionList(AdoBitrate); }
    void LoadAdoChannelsList() { LoadOptionList(AdoChannels); }
    void LoadAdoFreqList() { LoadOptionList(AdoFreq); }
    void LoadAllOptionLists();
    void SaveSelectedIndex(TJvComboBox* selector);
    // Saves the user's choice and tells at once which listed rows it would
    // have refused.
    void ChooseOption(TJvComboBox* selector);
    void SayRefusalsAhead();
    // The nine choices as the user sees them, with their fragments, in the
    // order the converter receives them.
    TChoices GetChosenOptions();
    // The arguments a constant-quality level stands for with one encoder.
    std::optional<QByteArray> GetQualityCmd(const QByteArray& level, const QString& encoder);
    // Learns, or recalls, what the installed ffmpeg can do for the codec
    // entries of the catalogue.
    void StartConverterProbe();
    // Offers what the installed ffmpeg can do: the codec entries whose
    // encoders work, the file types it reads.
    void ApplyConverterAbilities();
    void ReportConverterProbeFailure(const QString& message);

    // Source files and the information panel.
    void ClearInfoPanel();
    void AddFile();
    void AddFolder();
    void AddDroppedFiles(const QList<QUrl>& dropped);
    // Adds the files of the paths given, folders scanned whole, in the
    // background; note is said after the summary.
    void AddSources(const QStringList& paths, const QStringList& extensions, const QString& note = {});
    void AddSources(const QStringList& paths);
    // Every row of an addition has joined the list: the status line sums it up.
    void ShowAdded(const TSourceScan& scan, const QString& note);
    void AddFiles(const QList<TFoundSource>& sources);
    // Files and folders named on the command line or handed over by a later
    // start; while a batch runs they wait for its end.
    void AddNamedFiles(const QStringList& paths);
    void AddFilesWaitingForBatch();
    // The information panel shows what is known of the row's source.
    void ShowRowInfo(int row);
    // Rows have taken readings: the panel shows the one it waited for.
    void ShowAwaitedFileInfo();
    void ShowInfoPanelValues(const InfoPanelValues& values);
    void ShowSelectedFileInfo();
    // Removes every selected row.
    void DeleteSelectedFile();
    void ClearFiles();
    // The row the user selected in the list, -1 for none.
    int SelectedRow() const;
    // Every selected row, in list order.
    QList<int> SelectedRows() const;
    // The list's menu offers what applies where it was opened: on a row
    // or beside the rows.
    void EnableListMenu(bool onRow);
    // "Convert again": the selected rows wait to be converted.
    void ConvertSelectedAgain();

    // The list file: the rows come back at start and are kept from then on.
    void RestoreBatchList();
    void ReportListWriteFailure(const QString& message);

    // Conversion.
    QByteArray BuildCommandLine(const TSourceFacts& source);
    // The output path for a source added from the given folder, by where
    // outputs go; its folder is made when missing.
    QByteArray MakeOutputFileName(const QByteArray& sourcePath, const QString& addedFrom);
    void LockButtons();
    void UnlockButtons();
    int GetCurrentDurationSecs();
    int ParseTimeSecs(const QByteArray& line);
    void ShutdownComputer(int flags);
    // Starts the current row: its output is named at once, its source is
    // read meanwhile, then its converter is prepared, then started once the
    // list file holds the row.
    void ConvertCurrentFile();
    void PrepareConverter(quint64 start, const TSourceReading& source);
    // Runs a step of the current row's start. A choice or the row's folder
    // that cannot work for this source fails the row alone, and the batch
    // goes on with the next: false. Any other error ends the batch.
    bool PrepareRow(int row, const std::function<void()>& step);
    void StartKeptConverter(quint64 start);
    // The current row's first pass has ended: its second starts.
    void StartSecondPass();
    void StartConversion();
    void StartFirstRow();
    void StopConversion();
    void StopOnClose();
    // Whether the window may close: during a batch the user is asked.
    bool MayClose();
    // Pause suspends the running converter, Resume lets it go on.
    void PauseOrResumeConversion();
    void PauseConversion();
    void ResumeConversion();
    void HandleConverterOutput(const QByteArray& line, bool startsOnNewLine);
    // The one way back to idle: every end of a batch passes here.
    // StoppedAfterFile: the user asked to stop after the row that ended.
    enum class TBatchEnd { Completed, StoppedAfterFile, Stopped, NotStarted, Closing };
    void StopBatch(TBatchEnd how);
    void EndBatch(TBatchEnd how);
    void KeepAwake();
    void ShowTimeLeft(int row, int positionSecs, const QByteArray& line);
    // The status line during a batch: the current file, or the pause.
    void ShowBatchStatus(std::optional<double> secondsLeft);
    QString WithRefusals(const QString& status) const;
    void AnnounceFinishedBatch();

    // Output folder.
    void LoadOutputDir();
    // Where outputs go, and whether converted sources go to the trash.
    void LoadOutputChoices();
    void SaveOutputPlacement();
    void SaveTrashChoice();
    void ChooseOutputDir();
    void OpenOutputDir();

    void PlaySelectedFile();
    void ToggleTrayIcon();
    void OpenHomepage();

private:
    // Starts the converter of the current row; one that cannot start fails
    // the row and ends the batch.
    void RunConverter();
    // At a stop, the log of the stopped pass stays until its converter ends.
    void KeepStoppedPassLog();
    QString LastSourceFolder();
    void KeepSourceFolder(const QString& folder);
    void OpenOnDesktop(const QUrl& url);
    QByteArray GetOptionCmd(OptionKindIndex kind);
    const TConverterAbilities& ConverterAbilities() const;
    void ShowPauseAction(bool paused);
    void LoadOptionList(OptionKindIndex kind);
    void ShowContainerPicture();
    void RunStatement(const QByteArray& statement);

    TSqliteQuery& SqliteQuery;
    TBatchRows& BatchRows;
    std::array<TJvComboBox*, OptionKinds.size()> Selectors; // JvCmbVdo1…5, JvCmbAdo1…4, JvCmbVdo6
    TOpenDialog* OpenDialog1;
    QTreeWidget* FileListView;
    QTreeWidget* MsgListView;
    QToolButton* AddFileBtn;
    QToolButton* DelFileBtn;
    QToolButton* ClearFileBtn;
    QToolButton* ConvFileBtn;
    QToolButton* StopConvBtn;
    QToolButton* PlayBtn;
    QLineEdit* JvEditDir;
    TCursorEdit* JvEditNumb;
    QLineEdit* JvEditCmdMsg;
    QCheckBox* JvCheckBox;
    TJvCreateProcess* JvCreateProcess;
    TJvTrayIcon* JvTrayIcon;
    QTimer* JvTimer;
};
