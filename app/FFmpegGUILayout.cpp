// Builds the main window's components at their fixed places.
#include "app/FFmpegGUI.h"
#include "app/GridLineDelegate.h"
#include "batch/BatchListFile.h"
#include "batch/BatchListKeeper.h"
#include "batch/BatchRows.h"
#include "batch/OutputPlacement.h"
#include "batch/SourceFiles.h"
#include "batch/BatchFactsReader.h"
#include "batch/SourceAdder.h"
#include "batch/SourceReader.h"
#include "components/ContainerPicture.h"
#include "components/CursorEdit.h"
#include "components/Dialogs.h"
#include "components/FileListBinding.h"
#include "components/ImageList.h"
#include "components/JvComboBox.h"
#include "components/JvTrayIcon.h"
#include "converter/ConverterProbe.h"
#include "process/JvCreateProcess.h"
#include "settings/OptionKinds.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Returns the same pointer with its own type, so callers can keep configuring it. The object name
// matters because later steps find widgets with findChild.
template <typename Widget> Widget* place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Where a button's keys act: anywhere in the window, or in the file list
// only, so that Delete in a text field still deletes a letter.
enum class KeyScope { Window, FileList };

// An entry without a caption is a separator 8 pixels wide, and its image of -1 is never used. A
// button is 46 pixels wide.
struct ToolBarEntry {
    int left;
    const char* name;
    const char* caption; // nullptr for a separator
    const char* hint;
    int image;
    const char* keys = ""; // QKeySequence's portable text, "; " between keys
    KeyScope keyScope = KeyScope::Window;
};

// Each left edge is the previous one plus its width. For example, Clear at 92 plus 46 gives the
// separator at 138, and 138 plus 8 gives Convert at 146. The last button ends at 400 plus 46,
// which is 446, inside the tool bar's 835.
constexpr ToolBarEntry ToolBarLayout[] = {
    {0, "AddFileBtn", "Add", "Add video file", TImageList::AddFile, "Ins; Ctrl+O"},
    {46, "DelFileBtn", "Delete", "Delete video file", TImageList::DeleteFile, "Del", KeyScope::FileList},
    {92, "ClearFileBtn", "Clear", "Clear all video files", TImageList::ClearFiles},
    {138, "ToolButton4", nullptr, nullptr, -1},
    {146, "ConvFileBtn", "Convert", "Convert video files", TImageList::Converting},
    {192, "StopConvBtn", "Stop", "Stop video file conversion", TImageList::Stop},
    {238, "PauseConvBtn", "Pause", "Pause video file conversion", TImageList::Pause},
    {284, "ToolButton3", nullptr, nullptr, -1},
    {292, "PlayBtn", "Play", "Play video file", TImageList::Video},
    {338, "ToolButton6", nullptr, nullptr, -1},
    {346, "HttpBtn", "Http", "Software homepage", TImageList::Homepage},
    {392, "ToolButton7", nullptr, nullptr, -1},
    {400, "QuitBtn", "Quit", "Quit", TImageList::Quit, "Ctrl+Q"},
};

struct FileColumn {
    const char* caption;
    int width;
};
// The widths add up to 585, inside the list's 593. buildBody narrows the first column further when
// the scroll bar needs room.
constexpr FileColumn FileColumns[] = {
    {"Video Files", 310}, {"File Types", 65}, {"File Size", 70}, {"Playing Time", 80}, {"Percent", 60}};

struct InfoRow {
    const char* caption;
    int image;
};
// Rows are created once in this order with empty values; group rows such as Video Parameters carry
// their own picture instead of the detail one.
constexpr InfoRow InfoRows[] = {
    {"Video File", TImageList::Added},       {"File Name", TImageList::Detail},
    {"File Type", TImageList::Detail},       {"File Size", TImageList::Detail},
    {"Playing Time", TImageList::Detail},    {"Video Parameters", TImageList::Video},
    {"Video Codec", TImageList::Detail},     {"Video Bitrate", TImageList::Detail},
    {"Video Size", TImageList::Detail},      {"Video Frame Rate", TImageList::Detail},
    {"Width Ratio", TImageList::Detail},     {"Audio Parameters", TImageList::Audio},
    {"Audio Codec", TImageList::Detail},     {"Audio Bitrate", TImageList::Detail},
    {"Audio Channel", TImageList::Detail},   {"Sampling Frequency", TImageList::Detail},
};

// Where each option kind's label and selector sit on its page.
struct SelectorPlace {
    // buildPages indexes SelectorPlaces by option kind, so there must be one entry per entry of
    // OptionKinds, in the same order.
    const char* labelName;
    int labelLeft, labelTop, selectorLeft, selectorTop;
    int selectorWidth = 115;
};
// The codec selectors are wider: "Copy when possible" reads in full.
constexpr SelectorPlace SelectorPlaces[] = {
    {"JvLabel1", 5, 9, 72, 6, 128},   {"JvLabel2", 206, 9, 275, 6}, {"JvLabel3", 397, 9, 452, 6},
    {"JvLabel4", 5, 39, 97, 35},      {"JvLabel5", 221, 39, 284, 35}, {"JvLabel6", 5, 9, 72, 6, 128},
    {"JvLabel7", 206, 9, 275, 6},     {"JvLabel8", 394, 9, 470, 6},   {"JvLabel9", 5, 39, 107, 35},
    {"JvLabel10", 410, 39, 466, 35},
};

// An empty key text, which every separator has, gives an empty list instead of being parsed.
QList<QKeySequence> KeysOf(const ToolBarEntry& entry)
{
    return *entry.keys ? QKeySequence::listFromString(entry.keys) : QList<QKeySequence>();
}

// "Add video file (Ins, Ctrl+O)": the hint with the keys, as the user's
// desktop names them.
QString HintWithKeys(const char* hint, const QList<QKeySequence>& keys)
{
    // Without keys, the hint stays bare.
    if (keys.isEmpty())
        return hint;
    QStringList names;
    for (const QKeySequence& key : keys)
        names << key.toString(QKeySequence::NativeText);
    return QStringLiteral("%1 (%2)").arg(hint, names.join(", "));
}

// Builds a flat, read-only list of whole rows with single selection, drawn by the grid line
// delegate. buildBody later widens the file list's selection mode.
QTreeWidget* reportList(QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setIconSize(QSize(16, 16));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setItemDelegate(new TGridLineDelegate(list));
    return list;
}

} // namespace

void TFFmpegFrm::buildToolBar()
{
    auto* coolBar = place(new QFrame(this), "JvCoolBar", 0, 0, 852, 40);
    coolBar->setFrameShape(QFrame::StyledPanel);
    auto* toolBar = place(new QWidget(coolBar), "JvToolBar", 9, 0, 835, 36);
    for (const ToolBarEntry& entry : ToolBarLayout) {
        if (!entry.caption) {
            auto* separator = place(new QFrame(toolBar), entry.name, entry.left, 0, 8, 36);
            separator->setFrameShape(QFrame::VLine);
            separator->setFrameShadow(QFrame::Sunken);
            continue;
        }
        auto* button = place(new QToolButton(toolBar), entry.name, entry.left, 0, 46, 36);
        button->setText(entry.caption);
        button->setToolTip(HintWithKeys(entry.hint, KeysOf(entry)));
        button->setIcon(ImageList->Icon(entry.image));
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        // With TabFocus a mouse click does not take the focus, so after clicking a button the
        // focus stays in the file list and its Delete key keeps working.
        button->setFocusPolicy(Qt::TabFocus);
    }
    // The buttons are made in the loop, so the fields are filled afterwards by name. Pause, Http
    // and Quit get no field and are found by name where needed.
    AddFileBtn = toolBar->findChild<QToolButton*>("AddFileBtn");
    DelFileBtn = toolBar->findChild<QToolButton*>("DelFileBtn");
    ClearFileBtn = toolBar->findChild<QToolButton*>("ClearFileBtn");
    ConvFileBtn = toolBar->findChild<QToolButton*>("ConvFileBtn");
    StopConvBtn = toolBar->findChild<QToolButton*>("StopConvBtn");
    PlayBtn = toolBar->findChild<QToolButton*>("PlayBtn");
}

// Each key presses its button, so it does nothing while the button is
// disabled.
void TFFmpegFrm::buildShortcuts()
{
    for (const ToolBarEntry& entry : ToolBarLayout) {
        QToolButton* button = findChild<QToolButton*>(entry.name);
        for (const QKeySequence& key : KeysOf(entry)) {
            // A WidgetShortcut fires only while FileListView itself has the focus. A window
            // shortcut fires from anywhere in the window.
            auto* shortcut = entry.keyScope == KeyScope::FileList
                                 ? new QShortcut(key, FileListView, nullptr, nullptr, Qt::WidgetShortcut)
                                 : new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
        }
    }
}

void TFFmpegFrm::buildBody()
{
    FileListView = place(reportList(this), "FileListView", 5, 45, 593, 294);
    QStringList captions;
    for (const FileColumn& column : FileColumns)
        captions << column.caption;
    FileListView->setHeaderLabels(captions);
    for (int i = 0; i < int(std::size(FileColumns)); ++i)
        FileListView->setColumnWidth(i, FileColumns[i].width);
    // The columns fit beside the vertical scroll bar, so that a long list
    // hides none of the Percent column: the name column gives up the room.
    // Measured once the style has set up the frame and the bar.
    FileListView->ensurePolished();
    FileListView->verticalScrollBar()->ensurePolished();
    // Worked example: with a 1 pixel frame and a 16 pixel bar, 593 minus 2 minus 16 gives 575. The
    // other columns take 65 plus 70 plus 80 plus 60, which is 275, leaving 300. The name column
    // therefore gets the smaller of 310 and 300.
    const int besideScrollBar = FileListView->width() - 2 * FileListView->frameWidth()
        - FileListView->verticalScrollBar()->sizeHint().width();
    int otherColumns = 0;
    for (int i = 1; i < int(std::size(FileColumns)); ++i)
        otherColumns += FileColumns[i].width;
    // std::min keeps the name column from growing past its 310 when the style's bar is narrow.
    FileListView->setColumnWidth(0, std::min(FileColumns[0].width, besideScrollBar - otherColumns));
    // A long path keeps its file name in sight; the tool tip has it all.
    FileListView->setTextElideMode(Qt::ElideMiddle);
    // Several rows at once for Convert again and Remove.
    FileListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The rows exist before the binding that shows them and before the keeper that follows them,
    // and before buildNonVisual gives them to the readers.
    BatchRows = new TBatchRows(this);
    new TFileListBinding(FileListView, BatchRows, ImageList);
    // The path is made absolute now, so a later change of the working directory does not move the
    // list file.
    BatchList = new TBatchListKeeper(QDir::current().absoluteFilePath(BatchListFileName), this);
    BatchList->Follow(BatchRows);

    Image1 = place(new QLabel(this), "Image1", 602, 45, 245, 172);
    // The picture starts out as the one for an empty container name, sized to the label.
    Image1->setPixmap(ContainerPicture(QString(), Image1->size()));

    MsgListView = place(reportList(this), "MsgListView", 602, 222, 245, 278);
    MsgListView->setColumnCount(2);
    MsgListView->setHeaderHidden(true);
    for (const InfoRow& row : InfoRows) {
        auto* item = new QTreeWidgetItem(MsgListView, QStringList{row.caption, QString()});
        item->setIcon(0, ImageList->Icon(row.image));
    }
    // The labels read in full in whatever face stands in for Tahoma; the
    // values take the rest.
    MsgListView->resizeColumnToContents(0);

    // The status line spans the bottom of the window, full width.
    JvEditCmdMsg = place(new QLineEdit(this), "JvEditCmdMsg", 0, 504, 852, 21);
    JvEditCmdMsg->setReadOnly(true);
    // A message leads with what matters (the file, the count), but a line
    // edit given a text scrolls to its end; a long one is read in full on
    // hovering.
    connect(JvEditCmdMsg, &QLineEdit::textChanged, JvEditCmdMsg, [line = JvEditCmdMsg](const QString& text) {
        // home(false) moves the cursor to the start without selecting any text.
        line->home(false);
        line->setToolTip(text);
    });
}

void TFFmpegFrm::buildOutputDirBox()
{
    auto* box = place(new QGroupBox("Output Directory", this), "JvGroupBox", 5, 345, 593, 54);
    JvEditDir = place(new QLineEdit(box), "JvEditDir", 9, 20, 262, 21);
    JvEditDir->setReadOnly(true);
    OutputPlacementBox = place(new QComboBox(box), "OutputPlacementBox", 276, 20, 242, 21);
    OutputPlacementBox->addItems(OutputPlacementTexts());
    OutputPlacementBox->setToolTip("Where outputs go");
    // The list opens wide enough for the longest choice.
    OutputPlacementBox->view()->setMinimumWidth(OutputPlacementBox->view()->sizeHintForColumn(0) + 8);
    // Never shown and started at -1. Its Change signal is what wireEvents turns into
    // ConvertCurrentFile.
    JvEditNumb = place(new TCursorEdit("JvEditNumb", box), "JvEditNumb", 484, 12, 33, 21);
    JvEditNumb->setText("-1");
    JvEditNumb->hide();
    // Makes 25 pixel, auto-raised buttons drawn from SVG resources, placed on the box's row.
    auto speedButton = [&](const char* name, int left, const char* hint, const char* picture) {
        auto* button = place(new QToolButton(box), name, left, 18, 25, 25);
        button->setToolTip(hint);
        button->setIcon(QIcon(picture));
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        return button;
    };
    speedButton("JvBtnSltDir", 523, "Choose output directory", ":/images/choose-dir.svg");
    speedButton("JvBtnOpenDir", 558, "Open output directory", ":/images/open-dir.svg");
}

void TFFmpegFrm::buildPages()
{
    JvPageControl = place(new QTabWidget(this), "JvPageControl", 5, 408, 593, 93);
    JvPageControl->setIconSize(QSize(16, 16));
    QWidget* pages[3];
    const char* pageNames[] = {"TabSheet1", "TabSheet2", "TabSheet3"};
    const char* pageCaptions[] = {"Video Output Parameters", "Audio Output Parameters", "Other Settings"};
    const int pageImages[] = {TImageList::Video, TImageList::Audio, TImageList::Settings};
    for (int i = 0; i < 3; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(pageNames[i]);
        JvPageControl->addTab(pages[i], ImageList->Icon(pageImages[i]), pageCaptions[i]);
    }
    for (size_t kind = 0; kind < OptionKinds.size(); ++kind) {
        // Kinds before AdoCodec, and the container, go to the video page; the rest go to the audio
        // page. The third page holds only the check boxes.
        QWidget* page = pages[kind < AdoCodec || kind == Container ? 0 : 1];
        const SelectorPlace& at = SelectorPlaces[kind];
        auto* label = new QLabel(OptionKinds[kind].label, page);
        label->setObjectName(at.labelName);
        label->move(at.labelLeft, at.labelTop);
        label->adjustSize();
        // The selector's name comes from OptionKinds, which is what wireEvents and setTabOrder
        // search for.
        auto* selector = new TJvComboBox(OptionKinds[kind].selectorName, OptionKinds[kind].tag, page);
        selector->setGeometry(at.selectorLeft, at.selectorTop, at.selectorWidth, 21);
    }
    JvCheckBox = place(new QCheckBox("Shut down the computer after the conversion is completed", pages[2]),
                       "JvCheckBox", 5, 22, 302, 17);
    TrashSourcesBox = place(new QCheckBox("Move each source to the trash once its output is complete", pages[2]),
                            "TrashSourcesBox", 5, 42, 330, 17);
    JvPageControl->setCurrentIndex(0);
}

void TFFmpegFrm::buildNonVisual()
{
    OpenDialog1 = new TOpenDialog("OpenDialog1", this);
    OpenDialog1->Title = "Add video files";
    // The filter comes from a default TConverterAbilities, since no probe has run at this point.
    OpenDialog1->Filter = SourceFileFilter(TConverterAbilities().SourceExtensions());
    SourceReader = new TSourceReader(this);
    // Both readers need the BatchRows made in buildBody, so buildBody must run first.
    FactsReader = new TBatchFactsReader(BatchRows, this);
    FactsReader->setObjectName("FactsReader");
    SourceAdder = new TSourceAdder(BatchRows, this);
    SourceAdder->setObjectName("SourceAdder");
    ConverterProbe = new TConverterProbe(this);
    ConverterProbe->setObjectName("ConverterProbe");
    JvCreateProcess = new TJvCreateProcess(this);
    JvCreateProcess->setObjectName("JvCreateProcess");
    JvTimer = new QTimer(this);
    JvTimer->setObjectName("JvTimer");
    // It ticks once a second once started; wireEvents sends each tick to ToggleTrayIcon. It is not
    // started here.
    JvTimer->setInterval(1000);

    // Pause is one action that the tool bar button and the tray menu show.
    PauseConv1 = new QAction(ImageList->Icon(TImageList::Pause), "Pause", this);
    PauseConv1->setObjectName("PauseConv1");
    PauseConv1->setToolTip("Pause video file conversion");
    // It starts disabled. The tool bar button below mirrors the action's text, icon and enabled
    // state through setDefaultAction.
    PauseConv1->setEnabled(false);
    findChild<QToolButton*>("PauseConvBtn")->setDefaultAction(PauseConv1);
    // One checkable action, shared by the tray menu and the file list's menu, so both show the
    // same check.
    StopAfterFile1 = new QAction("Stop after the current file", this);
    StopAfterFile1->setObjectName("StopAfterFile1");
    StopAfterFile1->setCheckable(true);

    // The entries' object names are what wireEvents looks up to connect them.
    JvPopupMenu = new QMenu(this);
    JvPopupMenu->setObjectName("JvPopupMenu");
    QAction* open = JvPopupMenu->addAction(ImageList->Icon(TImageList::OpenWindow), "Open Movarin");
    open->setObjectName("OpenKelmora1");
    JvPopupMenu->addSeparator()->setObjectName("N1");
    JvPopupMenu->addAction(PauseConv1);
    JvPopupMenu->addAction(StopAfterFile1);
    JvPopupMenu->addSeparator()->setObjectName("N2");
    QAction* quit = JvPopupMenu->addAction(ImageList->Icon(TImageList::Quit), "Quit");
    quit->setObjectName("Quit1");

    // Beside the button's own click: a folder tree, also by key.
    AddFiles1 = new QAction(ImageList->Icon(TImageList::AddFile), "Add files…", this);
    AddFiles1->setObjectName("AddFiles1");
    AddFolder1 = new QAction(QIcon(":/images/choose-dir.svg"), "Add folder…", this);
    AddFolder1->setObjectName("AddFolder1");
    // The action is also added to the window, because a shortcut only works on an action that
    // belongs to a shown widget; inside the closed menu alone it would not fire.
    AddFolder1->setShortcut(QKeySequence("Ctrl+Shift+O"));
    addAction(AddFolder1);
    auto* addMenu = new QMenu(this);
    addMenu->setObjectName("AddMenu");
    addMenu->addActions({AddFiles1, AddFolder1});
    AddFileBtn->setMenu(addMenu);
    // The main part of the button still sends clicked to AddFileBtnClick; only its arrow opens the
    // menu.
    AddFileBtn->setPopupMode(QToolButton::MenuButtonPopup);

    ConvertAgain1 = new QAction(ImageList->Icon(TImageList::Converting), "Convert again", this);
    ConvertAgain1->setObjectName("ConvertAgain1");
    RemoveFile1 = new QAction(ImageList->Icon(TImageList::DeleteFile), "Remove", this);
    RemoveFile1->setObjectName("RemoveFile1");
    auto* listSeparator = new QAction(this);
    listSeparator->setSeparator(true);
    // The actions live on the list, and the menu is built from that same list, so both hold the
    // same entries in the same order.
    FileListView->addActions({ConvertAgain1, RemoveFile1, listSeparator, StopAfterFile1});
    FileListMenu = new QMenu(this);
    FileListMenu->setObjectName("FileListMenu");
    FileListMenu->addActions(FileListView->actions());
    // A custom policy sends right clicks to customContextMenuRequested, which
    // FileListViewContextPopup handles.
    FileListView->setContextMenuPolicy(Qt::CustomContextMenu);

    JvTrayIcon = new TJvTrayIcon("JvTrayIcon", this, ImageList, TImageList::Added);
    JvTrayIcon->SetHint("Movarin");
    // The clock is the window's own member, so the pointer stays valid for as long as the window
    // lives.
    BatchClock = &m_batchClock;
    JvTrayIcon->SetPopupMenu(JvPopupMenu);
}

void TFFmpegFrm::setTabOrder()
{
    QList<QWidget*> chain;
    for (const char* name : {"AddFileBtn", "DelFileBtn", "ClearFileBtn", "ConvFileBtn", "StopConvBtn", "PauseConvBtn",
                             "PlayBtn", "HttpBtn", "QuitBtn"})
        chain << findChild<QWidget*>(name);
    chain << FileListView << JvEditDir << OutputPlacementBox << JvEditNumb << findChild<QWidget*>("JvBtnSltDir")
          << findChild<QWidget*>("JvBtnOpenDir") << JvPageControl;
    // Page by page: the container sits on the video page.
    for (const OptionKindIndex kind : {VdoCodec, VdoBitrate, VdoSize, VdoFps, VdoAspect, Container, AdoCodec,
                                       AdoBitrate, AdoChannels, AdoFreq})
        chain << findChild<QWidget*>(OptionKinds[kind].selectorName);
    chain << JvCheckBox << TrashSourcesBox << MsgListView << JvEditCmdMsg;
    // Each widget is chained to the next, so Tab walks the list from the Add button to the status
    // line.
    for (int i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}
