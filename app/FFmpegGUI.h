#pragma once

#include "engine/FFmpegFrmComponents.h"
#include "batch/TimeLeft.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class QAction;
class QMenu;
class QTabWidget;
class TFFmpegFunc;
class TJvComboBox;

// The main window. It holds the components and one-line handlers: each
// handler creates a controller, runs one operation and frees it.
class TFFmpegFrm : public QWidget, public TFFmpegFrmComponents {
    Q_OBJECT
public:
    TFFmpegFrm();
    ~TFFmpegFrm() override;

    // Closes for an end of the program that nobody is there to answer for
    // (a termination signal, the end of the session): no question.
    void CloseWithoutAsking();
    // Files and folders named on the command line or handed over by a later
    // start of the program.
    void OpenFiles(const QStringList& paths);
    // Back from the tray or from behind other windows, with the focus.
    void BringToFront();

    QMenu* JvPopupMenu = nullptr;
    // The file list's menu: its entries are the list's actions.
    QMenu* FileListMenu = nullptr;
    QTabWidget* JvPageControl = nullptr;
    // The Add button's menu: files, or a whole folder tree.
    QAction* AddFiles1 = nullptr;
    QAction* AddFolder1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildBody();
    void buildOutputDirBox();
    void buildPages();
    void buildNonVisual();
    void buildShortcuts();
    void setTabOrder();
    void wireEvents();

    // Runs one controller operation inside the error guard.
    template <typename Operation> void WithController(Operation operation);

    void AddFileBtnClick();
    void AddFolder1Click();
    void DelFileBtnClick();
    void ClearFileBtnClick();
    void ConvFileBtnClick();
    void StopConvBtnClick();
    void PauseConv1Click();
    void ConvertAgain1Click();
    void PlayBtnClick();
    void HttpBtnClick();
    void QuitBtnClick();
    void FileListViewClick();
    void FileListViewDragDrop(const QList<QUrl>& dropped);
    void FileListViewContextPopup(const QPoint& pos);
    void JvBtnSltDirClick();
    void JvBtnOpenDirClick();
    void OutputPlacementBoxChange();
    void TrashSourcesBoxClick();
    void SelectorChange(TJvComboBox* selector);
    void JvEditNumbChange();
    void JvCreateProcessRead(const QByteArray& line, bool startsOnNewLine);
    void JvCreateProcessTerminate(quint32 exitCode);
    void JvTimerTimer();
    void ConverterProbeChanged();
    void ConverterProbeFailed(const QString& message);
    void BatchListWriteFailed(const QString& message);
    void BatchRowsReadingsTaken();
    void JvTrayIconClick(Qt::MouseButton button);
    void OpenKelmora1Click();
    void Quit1Click();
    void FormShow();
    void FormClose();
    bool FormCloseQuery();

    bool m_shown = false;
    bool m_closeWithoutAsking = false;
    TBatchClock m_batchClock;
};
