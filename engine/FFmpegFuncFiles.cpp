// The source file list and the information panel.
#include "batch/BatchRows.h"
#include "engine/FFmpegFrmComponents.h"
#include "engine/FFmpegFunc.h"
#include "batch/FileFacts.h"
#include "engine/MediaInfoNotice.h"
#include "batch/SourceAdder.h"
#include "batch/SourceFiles.h"
#include "components/CursorEdit.h"
#include "components/Dialogs.h"
#include "media/MediaInfoDll.h"
#include "settings/SqliteQuery.h"
#include "settings/Statements.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

namespace {

constexpr int ValueColumn = 1;
constexpr char AddFolderTitle[] = "Add a folder of videos";

// What the panel can say of a file before it has been read: its name.
InfoPanelValues UnreadInfoPanelValues(const QString& path)
{
    InfoPanelValues values = EmptyInfoPanelValues();
    values[1] = QFileInfo(path).fileName();
    return values;
}

} // namespace

void TFFmpegFunc::ClearInfoPanel()
{
    FFmpegFrm->InfoPanelAwaits.clear();
    FFmpegFrm->InfoPanelSource.clear();
    ShowInfoPanelValues(EmptyInfoPanelValues());
}

// Every line loses its value first, so the caption line and the headings are
// left without one, whatever they held.
void TFFmpegFunc::ShowInfoPanelValues(const InfoPanelValues& values)
{
    for (int line = 1; line < InfoPanelLineCount; ++line) {
        QTreeWidgetItem* item = MsgListView->topLevelItem(line);
        item->setData(ValueColumn, Qt::DisplayRole, QVariant());
        if (values[line])
            item->setText(ValueColumn, line == AudioLine ? SoundLineShown(*values[line]) : *values[line]);
        // The column is narrow: a long name reads in full where it points.
        item->setToolTip(ValueColumn, values[line].value_or(QString()));
    }
}

void TFFmpegFunc::AddFile()
{
    OpenDialog1->InitialDir = LastSourceFolder();
    if (!OpenDialog1->Execute())
        return;
    AddSources(OpenDialog1->Files);
    KeepSourceFolder(QFileInfo(OpenDialog1->FileName).absolutePath());
}

void TFFmpegFunc::AddFolder()
{
    if (!AddFileBtn->isEnabled()) // a batch runs
        return;
    const std::optional<QString> folder = BrowseForFolder(AddFileBtn->window(), AddFolderTitle, LastSourceFolder());
    if (!folder || folder->isEmpty())
        return;
    AddSources({*folder});
    KeepSourceFolder(*folder);
}

// Kept with the other choices: the next Add opens where the last one took
// its files, also after a restart. Empty until Add was first used.
QString TFFmpegFunc::LastSourceFolder()
{
    RunStatement(Statements::SelectSourceDir());
    return SqliteQuery.RecordCount() > 0 ? QString::fromUtf8(SqliteQuery.FieldAsString(0)) : QString();
}

void TFFmpegFunc::KeepSourceFolder(const QString& folder)
{
    RunStatement(Statements::UpdateSourceDir(folder.toUtf8()));
}

void TFFmpegFunc::AddDroppedFiles(const QList<QUrl>& dropped)
{
    if (!AddFileBtn->isEnabled()) // a batch runs
        return;
    AddSources(DroppedLocalPaths(dropped));
}

// The rows join the list in the background (TSourceAdder), and their
// files are read there too (TBatchFactsReader); ShowAdded sums it up.
void TFFmpegFunc::AddSources(const QStringList& paths, const QStringList& extensions, const QString& note)
{
    if (!LoadMediaInfo(MediaInfoLibraryName)) {
        ShowMediaInfoMissingOnce(JvEditCmdMsg);
        return;
    }
    FFmpegFrm->SourceAdder->Add(paths, extensions, note);
}

void TFFmpegFunc::AddSources(const QStringList& paths) { AddSources(paths, FilterExtensions(OpenDialog1->Filter)); }

void TFFmpegFunc::ShowAdded(const TSourceScan& scan, const QString& note)
{
    JvEditCmdMsg->setText(note.isEmpty() ? ScanSummary(scan) : ScanSummary(scan) + ' ' + note);
    if (!scan.sources.isEmpty())
        ShowRowInfo(BatchRows.Count() - 1);
}

// Rows at once, for files known to exist, such as those a test or a
// benchmark made.
void TFFmpegFunc::AddFiles(const QList<TFoundSource>& sources)
{
    if (sources.isEmpty())
        return;
    if (!LoadMediaInfo(MediaInfoLibraryName)) {
        ShowMediaInfoMissingOnce(JvEditCmdMsg);
        return;
    }
    BatchRows.Append(NewRows(sources, 0, sources.size()));
    ShowRowInfo(BatchRows.Count() - 1);
}

void TFFmpegFunc::AddNamedFiles(const QStringList& paths)
{
    // A later start without files only brings the window to the front.
    if (paths.isEmpty())
        return;
    if (!AddFileBtn->isEnabled()) { // a batch runs
        FFmpegFrm->FilesAfterBatch << paths;
        const qsizetype waiting = FFmpegFrm->FilesAfterBatch.size();
        // Kept beside the batch's progress on the status line until the end.
        FFmpegFrm->BatchNotice =
            waiting == 1 ? QStringLiteral("1 file or folder waits until the batch ends; it is added then.")
                         : QStringLiteral("%1 files or folders wait until the batch ends; they are added then.").arg(waiting);
        JvEditCmdMsg->setText(FFmpegFrm->BatchNotice);
        ShowBatchStatus(std::nullopt);
        return;
    }
    const QStringList extensions = FilterExtensions(OpenDialog1->Filter);
    const TNamedSources sorted = SortNamedSources(paths, extensions);
    AddSources(sorted.toScan, extensions, sorted.refused.isEmpty() ? QString() : RefusedSourcesText(sorted.refused));
}

void TFFmpegFunc::AddFilesWaitingForBatch()
{
    if (!FFmpegFrm->FilesAfterBatch.isEmpty())
        AddNamedFiles(std::exchange(FFmpegFrm->FilesAfterBatch, {}));
}

// Never reads the file here: a row not read yet shows its name, and the
// rest once its reading has come back (ShowAwaitedFileInfo).
void TFFmpegFunc::ShowRowInfo(int row)
{
    const TBatchRow& shown = BatchRows.At(row);
    FFmpegFrm->InfoPanelSource = shown.source;
    if (shown.panel) {
        FFmpegFrm->InfoPanelAwaits.clear();
        ShowInfoPanelValues(*shown.panel);
        return;
    }
    FFmpegFrm->InfoPanelAwaits = shown.source;
    ShowInfoPanelValues(UnreadInfoPanelValues(shown.source));
}

void TFFmpegFunc::ShowAwaitedFileInfo()
{
    const QString awaited = FFmpegFrm->InfoPanelAwaits;
    if (awaited.isEmpty())
        return;
    for (const TBatchRow& row : BatchRows.All())
        if (row.source == awaited && row.panel) {
            FFmpegFrm->InfoPanelAwaits.clear();
            ShowInfoPanelValues(*row.panel);
            return;
        }
}

int TFFmpegFunc::SelectedRow() const
{
    // A click on one of several selected rows leaves them all selected until
    // the list handles the release, which comes after the click is reported:
    // the clicked row is the current one.
    if (QTreeWidgetItem* current = FileListView->currentItem(); current && current->isSelected())
        return FileListView->indexOfTopLevelItem(current);
    const QList<QTreeWidgetItem*> selected = FileListView->selectedItems();
    return selected.isEmpty() ? -1 : FileListView->indexOfTopLevelItem(selected.constFirst());
}

QList<int> TFFmpegFunc::SelectedRows() const
{
    QList<int> rows;
    for (QTreeWidgetItem* item : FileListView->selectedItems())
        rows << FileListView->indexOfTopLevelItem(item);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TFFmpegFunc::ShowSelectedFileInfo()
{
    if (const int row = SelectedRow(); row >= 0)
        ShowRowInfo(row);
}

void TFFmpegFunc::DeleteSelectedFile()
{
    if (!AddFileBtn->isEnabled()) // a batch reads the rows by their places
        return;
    if (const QList<int> rows = SelectedRows(); !rows.isEmpty()) {
        // From the last, so that the places of the others still hold.
        for (auto row = rows.crbegin(); row != rows.crend(); ++row)
            BatchRows.Remove(*row);
        // The list would otherwise select a neighbour, and the next Delete
        // would remove a row the user never chose.
        FileListView->clearSelection();
    }
    // The panel must not describe a file that is no longer listed.
    const TRowsView rows = BatchRows.All();
    if (std::none_of(rows.begin(), rows.end(),
                     [](const TBatchRow& row) { return row.source == FFmpegFrm->InfoPanelSource; }))
        ClearInfoPanel();
}

void TFFmpegFunc::EnableListMenu(bool onRow)
{
    // A batch reads the rows by their places; a click beside the rows
    // means none of them, whatever is still selected.
    const bool idle = AddFileBtn->isEnabled();
    const QList<int> rows = onRow ? SelectedRows() : QList<int>();
    const bool anyEnded = std::any_of(rows.begin(), rows.end(),
                                      [this](int row) { return BatchRows.At(row).state != TRowState::Waiting; });
    FFmpegFrm->ConvertAgain1->setEnabled(idle && anyEnded);
    FFmpegFrm->RemoveFile1->setEnabled(idle && !rows.isEmpty());
}

void TFFmpegFunc::ConvertSelectedAgain()
{
    if (!AddFileBtn->isEnabled()) // a batch reads the rows by their places
        return;
    for (const int row : SelectedRows())
        BatchRows.Requeue(row);
}

void TFFmpegFunc::ClearFiles()
{
    if (BatchRows.Count() == 0)
        return;
    BatchRows.Clear();
    ClearInfoPanel();
    JvEditNumb->Assign("-1");
    JvEditCmdMsg->clear();
}
