// Play: the main window's controller opens the mini player. It lives with
// the player so that the engine never needs to know the player's window.
#include "batch/BatchRows.h"
#include "engine/FFmpegFunc.h"
#include "components/Dialogs.h"
#include "player/MplayerGUI.h"
#include "player/PreviewDisplay.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTreeWidget>
#include <memory>

void TFFmpegFunc::PlaySelectedFile()
{
    // Told before a file is asked for: choosing one would not help.
    const QString noPreview = NoPreviewReason(QGuiApplication::platformName(), TDisplaySession::FromEnvironment());
    if (!noPreview.isEmpty()) {
        JvEditCmdMsg->setText(noPreview);
        return;
    }
    const int row = SelectedRow();
    if (row < 0) {
        ShowMessage(FileListView->window(), "message", "Please choose to play video file", QMessageBox::NoIcon);
        return;
    }
    const auto window = std::make_unique<TMplayerFrm>(FileListView->window());
    MplayerFrm = window.get();
    // Cleared however the modal loop is left, an error included.
    const auto forget = qScopeGuard([] { MplayerFrm = nullptr; });
    window->JvLabFile->setText(BatchRows.At(row).source);
    window->exec();
}
