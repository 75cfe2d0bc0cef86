/*
 * Builds the main window in fixed steps, wires every button, menu entry, timer, process and
 * component signal to a handler, and then centers the window on its screen. Most handlers run one
 * TFFmpegFunc operation through WithController, which makes a fresh controller for that one call
 * inside Guarded. The rest call RunEndOfFileStep, the tray icon or close() directly. The global
 * FFmpegFrm points at the window only between the end of its constructor and its destructor.
 * m_shown makes the first non-spontaneous show load the settings once, and m_closeWithoutAsking
 * lets closeEvent skip the close question for a session end or CloseWithoutAsking.
 */
#include "app/FFmpegGUI.h"
#include "batch/BatchListKeeper.h"
#include "batch/BatchRows.h"
#include "batch/SourceAdder.h"
#include "engine/EndOfFileStep.h"
#include "engine/ErrorDisplay.h"
#include "engine/FFmpegFunc.h"
#include "batch/SourceFiles.h"
#include "components/CursorEdit.h"
#include "components/ImageList.h"
#include "components/JvComboBox.h"
#include "components/JvTrayIcon.h"
#include "converter/ConverterProbe.h"
#include "process/JvCreateProcess.h"
#include "settings/OptionKinds.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

// Assigned as the last step of the constructor and cleared by the destructor only while it still
// points at that window, so a half-built window is never published through it.
TFFmpegFrmComponents* FFmpegFrm = nullptr;

// With CustomizeWindowHint only the listed hints are shown, so there is a title, system menu,
// minimize and close button but no maximize button; the fixed size below would make one useless.
TFFmpegFrm::TFFmpegFrm()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    Form = this;
    setObjectName("FFmpegFrm");
    setWindowTitle("Movarin");
    // 852 by 525 is the outline of the fixed layout: the status line starts at top 504 with height
    // 21, which ends at 525, and it spans the full width of 852.
    setFixedSize(852, 525);
    // Where Tahoma is missing, prefer faces of similar width so that every
    // caption still fits the fixed layout.
    QFont::insertSubstitutions("Tahoma", {"Liberation Sans", "DejaVu Sans Condensed"});
    // Set on the window, the 11 pixel face reaches every child that does not set its own font.
    QFont tahoma("Tahoma");
    tahoma.setPixelSize(11);
    setFont(tahoma);
    // Created before any build step because the tool bar, pages, menus and tray icon all take
    // their icons from it.
    ImageList = new TImageList(this);

    // The order matters. buildNonVisual gives the Add button from buildToolBar its menu and hands
    // BatchRows from buildBody to the readers. buildShortcuts ties file-list keys to FileListView.
    // wireEvents and setTabOrder find widgets by the object names that the earlier steps set.
    buildToolBar();
    buildBody();
    buildOutputDirBox();
    buildPages();
    buildNonVisual();
    buildShortcuts();
    setTabOrder();
    wireEvents();
    // At the end of the session nobody is there to answer a question.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_closeWithoutAsking = true; });
    // Centers the window in the usable area of its screen, outside panels and docks; with no
    // screen the window keeps its default place.
    if (const QScreen* desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
    FFmpegFrm = this;
}

TFFmpegFrm::~TFFmpegFrm()
{
    // The list's last changes are written while the rows still exist.
    delete BatchList;
    BatchList = nullptr;
    // Another window may already have replaced the global, so it is cleared only when it still
    // refers to this one.
    if (FFmpegFrm == this)
        FFmpegFrm = nullptr;
}

// Each call gets its own controller, which is destroyed when the operation returns, so nothing
// kept in a controller survives to the next event; lasting state belongs in the window's
// components.
template <typename Operation> void TFFmpegFrm::WithController(Operation operation)
{
    Guarded([&] {
        TFFmpegFunc controller;
        operation(controller);
    });
}

// Buttons are looked up by the object names from ToolBarLayout and buildOutputDirBox, so renaming
// one there means renaming it here too.
void TFFmpegFrm::wireEvents()
{
    auto onClick = [this](const char* name, void (TFFmpegFrm::*handler)()) {
        connect(findChild<QToolButton*>(name), &QToolButton::clicked, this, handler);
    };
    onClick("AddFileBtn", &TFFmpegFrm::AddFileBtnClick);
    onClick("DelFileBtn", &TFFmpegFrm::DelFileBtnClick);
    onClick("ClearFileBtn", &TFFmpegFrm::ClearFileBtnClick);
    onClick("ConvFileBtn", &TFFmpegFrm::ConvFileBtnClick);
    onClick("StopConvBtn", &TFFmpegFrm::StopConvBtnClick);
    onClick("PlayBtn", &TFFmpegFrm::PlayBtnClick);
    onClick("HttpBtn", &TFFmpegFrm::HttpBtnClick);
    onClick("QuitBtn", &TFFmpegFrm::QuitBtnClick);
    onClick("JvBtnSltDir", &TFFmpegFrm::JvBtnSltDirClick);
    onClick("JvBtnOpenDir", &TFFmpegFrm::JvBtnOpenDirClick);
    // The user's own changes only, not the loading of the saved ones.
    connect(OutputPlacementBox, &QComboBox::activated, this, &TFFmpegFrm::OutputPlacementBoxChange);
    connect(TrashSourcesBox, &QCheckBox::clicked, this, &TFFmpegFrm::TrashSourcesBoxClick);
    // The filter sits on the viewport, not on the view, because mouse and drag events arrive at
    // the viewport; eventFilter turns them into clicks, drag answers and drops.
    FileListView->viewport()->installEventFilter(this);
    connect(FileListView, &QWidget::customContextMenuRequested, this, &TFFmpegFrm::FileListViewContextPopup);
    FileListView->viewport()->setAcceptDrops(true);
    // One connection per option kind; the captured selector tells the controller which selector
    // changed.
    for (const OptionKind& kind : OptionKinds) {
        auto* selector = findChild<TJvComboBox*>(kind.selectorName);
        connect(selector, &TJvComboBox::Change, this, [this, selector] { SelectorChange(selector); });
    }
    connect(JvEditNumb, &TCursorEdit::Change, this, &TFFmpegFrm::JvEditNumbChange);
    // OnRead and OnTerminate are assigned, not connected, so each holds a single handler and a
    // second assignment would replace this one.
    JvCreateProcess->OnRead = [this](TJvCreateProcess*, const QByteArray& line, bool startsOnNewLine) {
        JvCreateProcessRead(line, startsOnNewLine);
    };
    JvCreateProcess->OnTerminate = [this](TJvCreateProcess*, quint32 exitCode) { JvCreateProcessTerminate(exitCode); };
    connect(JvTimer, &QTimer::timeout, this, &TFFmpegFrm::JvTimerTimer);
    connect(ConverterProbe, &TConverterProbe::AbilitiesChanged, this, &TFFmpegFrm::ConverterProbeChanged);
    connect(ConverterProbe, &TConverterProbe::ProbeFailed, this, &TFFmpegFrm::ConverterProbeFailed);
    connect(BatchList, &TBatchListKeeper::WriteFailed, this, &TFFmpegFrm::BatchListWriteFailed);
    connect(BatchRows, &TBatchRows::ReadingsTaken, this, &TFFmpegFrm::BatchRowsReadingsTaken);
    connect(SourceAdder, &TSourceAdder::Added, this, [this](const TSourceScan& scan, const QString& note) {
        WithController([&](TFFmpegFunc& c) { c.ShowAdded(scan, note); });
    });
    // The Add files entry and the list menu's Remove entry reuse the button handlers, so button,
    // key and menu all run the same operation.
    connect(PauseConv1, &QAction::triggered, this, &TFFmpegFrm::PauseConv1Click);
    connect(AddFiles1, &QAction::triggered, this, &TFFmpegFrm::AddFileBtnClick);
    connect(AddFolder1, &QAction::triggered, this, &TFFmpegFrm::AddFolder1Click);
    connect(ConvertAgain1, &QAction::triggered, this, &TFFmpegFrm::ConvertAgain1Click);
    connect(RemoveFile1, &QAction::triggered, this, &TFFmpegFrm::DelFileBtnClick);
    JvTrayIcon->OnClick = [this](Qt::MouseButton button) { JvTrayIconClick(button); };
    // The tray menu's entries are found by the object names buildNonVisual gave them.
    connect(JvPopupMenu->findChild<QAction*>("OpenKelmora1"), &QAction::triggered, this,
            &TFFmpegFrm::OpenKelmora1Click);
    connect(JvPopupMenu->findChild<QAction*>("Quit1"), &QAction::triggered, this, &TFFmpegFrm::Quit1Click);
}

void TFFmpegFrm::AddFileBtnClick() { WithController([](TFFmpegFunc& c) { c.AddFile(); }); }
void TFFmpegFrm::AddFolder1Click() { WithController([](TFFmpegFunc& c) { c.AddFolder(); }); }
void TFFmpegFrm::DelFileBtnClick() { WithController([](TFFmpegFunc& c) { c.DeleteSelectedFile(); }); }
void TFFmpegFrm::ClearFileBtnClick() { WithController([](TFFmpegFunc& c) { c.ClearFiles(); }); }
void TFFmpegFrm::ConvFileBtnClick() { WithController([](TFFmpegFunc& c) { c.StartConversion(); }); }
void TFFmpegFrm::StopConvBtnClick() { WithController([](TFFmpegFunc& c) { c.StopConversion(); }); }
void TFFmpegFrm::PauseConv1Click() { WithController([](TFFmpegFunc& c) { c.PauseOrResumeConversion(); }); }
void TFFmpegFrm::ConvertAgain1Click() { WithController([](TFFmpegFunc& c) { c.ConvertSelectedAgain(); }); }
void TFFmpegFrm::PlayBtnClick() { WithController([](TFFmpegFunc& c) { c.PlaySelectedFile(); }); }
void TFFmpegFrm::HttpBtnClick() { WithController([](TFFmpegFunc& c) { c.OpenHomepage(); }); }
// close() goes through closeEvent, so the Quit button still asks before quitting.
void TFFmpegFrm::QuitBtnClick() { close(); }
void TFFmpegFrm::FileListViewClick() { WithController([](TFFmpegFunc& c) { c.ShowSelectedFileInfo(); }); }
void TFFmpegFrm::FileListViewDragDrop(const QList<QUrl>& dropped)
{
    WithController([&dropped](TFFmpegFunc& c) { c.AddDroppedFiles(dropped); });
}
// For a scroll area the position arrives in viewport coordinates, which itemAt expects; the
// entries are enabled for a click on or beside a row before the menu opens at the matching screen
// point.
void TFFmpegFrm::FileListViewContextPopup(const QPoint& pos)
{
    const bool onRow = FileListView->itemAt(pos) != nullptr;
    WithController([onRow](TFFmpegFunc& c) { c.EnableListMenu(onRow); });
    FileListMenu->popup(FileListView->viewport()->mapToGlobal(pos));
}
void TFFmpegFrm::JvBtnSltDirClick() { WithController([](TFFmpegFunc& c) { c.ChooseOutputDir(); }); }
void TFFmpegFrm::JvBtnOpenDirClick() { WithController([](TFFmpegFunc& c) { c.OpenOutputDir(); }); }
void TFFmpegFrm::OutputPlacementBoxChange() { WithController([](TFFmpegFunc& c) { c.SaveOutputPlacement(); }); }
void TFFmpegFrm::TrashSourcesBoxClick() { WithController([](TFFmpegFunc& c) { c.SaveTrashChoice(); }); }
void TFFmpegFrm::SelectorChange(TJvComboBox* selector)
{
    WithController([selector](TFFmpegFunc& c) { c.ChooseOption(selector); });
}
void TFFmpegFrm::JvEditNumbChange() { WithController([](TFFmpegFunc& c) { c.ConvertCurrentFile(); }); }
void TFFmpegFrm::JvCreateProcessRead(const QByteArray& line, bool startsOnNewLine)
{
    WithController([&line, startsOnNewLine](TFFmpegFunc& c) { c.HandleConverterOutput(line, startsOnNewLine); });
}
// The end of a converter run goes to RunEndOfFileStep with the window itself rather than through a
// controller, but it is still guarded.
void TFFmpegFrm::JvCreateProcessTerminate(quint32 exitCode)
{
    Guarded([this, exitCode] { RunEndOfFileStep(*this, exitCode); });
}
void TFFmpegFrm::JvTimerTimer() { WithController([](TFFmpegFunc& c) { c.ToggleTrayIcon(); }); }
void TFFmpegFrm::BatchRowsReadingsTaken() { WithController([](TFFmpegFunc& c) { c.ShowAwaitedFileInfo(); }); }
void TFFmpegFrm::ConverterProbeChanged() { WithController([](TFFmpegFunc& c) { c.ApplyConverterAbilities(); }); }
void TFFmpegFrm::ConverterProbeFailed(const QString& message)
{
    WithController([&message](TFFmpegFunc& c) { c.ReportConverterProbeFailure(message); });
}
void TFFmpegFrm::BatchListWriteFailed(const QString& message)
{
    WithController([&message](TFFmpegFunc& c) { c.ReportListWriteFailure(message); });
}
// Only the left button restores the window; other buttons do nothing here.
void TFFmpegFrm::JvTrayIconClick(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        JvTrayIcon->RestoreFromTray();
}
void TFFmpegFrm::OpenKelmora1Click() { JvTrayIcon->RestoreFromTray(); }
void TFFmpegFrm::Quit1Click() { close(); }

// Two separate calls with separate controllers: if the settings operation stops early, the second
// call still runs.
void TFFmpegFrm::FormShow()
{
    WithController([](TFFmpegFunc& c) {
        c.LoadAllOptionLists();
        c.LoadOutputDir();
        c.LoadOutputChoices();
        c.StartConverterProbe();
    });
    // The list does not depend on the settings: it comes back also when they
    // cannot be read.
    WithController([](TFFmpegFunc& c) { c.RestoreBatchList(); });
}

// goesAhead starts as true, so if the operation stops before MayClose answers, the window closes
// anyway.
bool TFFmpegFrm::FormCloseQuery()
{
    bool goesAhead = true;
    WithController([&goesAhead](TFFmpegFunc& c) { goesAhead = c.MayClose(); });
    // An end of the program that came while the question was open wins.
    return goesAhead || m_closeWithoutAsking;
}

// The flag is set before close() so that closeEvent skips the question.
void TFFmpegFrm::CloseWithoutAsking()
{
    m_closeWithoutAsking = true;
    close();
}

void TFFmpegFrm::OpenFiles(const QStringList& paths)
{
    WithController([&paths](TFFmpegFunc& c) { c.AddNamedFiles(paths); });
}

// The window is first restored from the tray, then un-minimized, and only then raised and given
// focus; raising a window still in the tray or minimized would not bring it into view.
void TFFmpegFrm::BringToFront()
{
    JvTrayIcon->RestoreFromTray();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// Called from closeEvent only once the close has been decided.
void TFFmpegFrm::FormClose() { WithController([](TFFmpegFunc& c) { c.StopOnClose(); }); }

bool TFFmpegFrm::eventFilter(QObject* watched, QEvent* event)
{
    // A click anywhere in the list counts, also on its empty part.
    if (watched == FileListView->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        FileListViewClick();
    // The view's own drag handling never runs because true is returned. A drag is accepted only
    // while the Add button is enabled and the URLs hold local files; DragMove is checked again on
    // each move.
    if (watched == FileListView->viewport()
        && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        auto* drag = static_cast<QDropEvent*>(event);
        drag->setAccepted(AddFileBtn->isEnabled() && HasLocalFiles(drag->mimeData()->urls()));
        return true;
    }
    // The drop is accepted and its URLs are handed to the controller in one go.
    if (watched == FileListView->viewport() && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        drop->acceptProposedAction();
        FileListViewDragDrop(drop->mimeData()->urls());
        return true;
    }
    // The mouse release above is not consumed, so it also reaches the view through this call.
    return QWidget::eventFilter(watched, event);
}

void TFFmpegFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back from the tray shows the window again; only the first
    // showing loads the selectors and the folder.
    if (m_shown || event->spontaneous())
        return;
    // m_shown is set before FormShow, so a show that happens during loading does not load a second
    // time.
    m_shown = true;
    FormShow();
}

// With the flag set, the question is skipped. Otherwise a refusal ignores the event and the window
// stays open.
void TFFmpegFrm::closeEvent(QCloseEvent* event)
{
    if (!m_closeWithoutAsking && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // The event loop is ended directly, so the program ends even while the tray icon is still
    // there.
    QCoreApplication::quit();
}
