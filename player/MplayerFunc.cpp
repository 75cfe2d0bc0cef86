/*
 * A controller made for one event of the mini player window, working on the widgets and the runner
 * that the window holds. StartPlayback builds the mplayer command line for the video panel, resets
 * the position bar, reads the length with the information library and only then starts the runner.
 * Each text the runner delivers goes through ShowPlayerOutput, which shows it either as a failure
 * or as a play position. StopPlayback hands the runner to LetPlayerEnd and clears the window's
 * pointer to it.
 */
#include "player/MplayerFunc.h"
#include "settings/ProgramFolder.h"
#include "media/MediaInfoDll.h"
#include "player/JvColorTrkBar.h"
#include "player/MplayerCommand.h"
#include "player/MplayerGUI.h"
#include "player/MplayerPanel.h"
#include "player/PlayTimes.h"
#include "player/PlayerFailures.h"
#include "player/PlayerEnding.h"
#include "process/JvCreateProcess.h"

#include <QLabel>
#include <QLineEdit>

// The status line is found by object name in the parent window; it stays null when the mini player
// has no parent, which is why ShowPlayerFailure checks it.
TMplayerFunc::TMplayerFunc()
    : VideoWindow(MplayerFrm->JvMplayer->winId()), JvMplayer(MplayerFrm->JvMplayer),
      JvEditCmdMsg(MplayerFrm->parentWidget() ? MplayerFrm->parentWidget()->findChild<QLineEdit*>("JvEditCmdMsg")
                                              : nullptr),
      PlayerPath(MplayerPath(ProgramFolder())),
      JvLabBgTime(MplayerFrm->JvLabBgTime), JvLabEdTime(MplayerFrm->JvLabEdTime),
      JvColorTrkBar(MplayerFrm->JvColorTrkBar), JvCmdProc(MplayerFrm->JvCmdProc)
{
}

void TMplayerFunc::StartPlayback(const QString& filePath)
{
    const QByteArray commandLine = MplayerCommandLine(PlayerPath, VideoWindow, filePath);
    // The bar goes back to 0 and takes its new range before the runner starts, so the first
    // position line falls within this file's length.
    JvColorTrkBar->SetPosition(0);
    LoadDuration(filePath);
    JvCmdProc->CommandLine = commandLine;
    JvCmdProc->Start();
}

void TMplayerFunc::LoadDuration(const QString& filePath)
{
    // Asks for the general stream's Duration/String3; when the library returns nothing, the end
    // label and the bar's range keep their earlier values.
    const std::optional<QByteArray> duration = ReadWithMediaInfo(
        filePath.toUtf8(), [](MediaInfoQuery& query) { return query.Get(MediaInfoStream::General, "Duration/String3"); });
    if (!duration)
        return;
    const QByteArray totalText = TotalTimeText(*duration);
    JvLabEdTime->setText(QString::fromUtf8(totalText));
    JvColorTrkBar->SetMaximum(TotalTimeSeconds(totalText));
}

void TMplayerFunc::ShowPlayerOutput(const QByteArray& S, bool cut)
{
    // A cut text is part of a line, so it is never judged as a failure.
    const std::optional<QString> failure = cut ? std::nullopt : PlayerFailure(S);
    if (failure)
        ShowPlayerFailure(*failure);
    // Once the player fails, the rest between its errors (the empty line
    // after each) is no position either: the clock keeps the last one
    // until the next status line.
    else if (JvMplayer->Failure().isEmpty() || IsPlayerStatusLine(S))
        ShowPlayPosition(S, cut);
}

void TMplayerFunc::ShowPlayerFailure(const QString& failure)
{
    JvMplayer->ShowFailure(failure);
    if (JvEditCmdMsg)
        JvEditCmdMsg->setText("mplayer: " + failure);
}

void TMplayerFunc::ShowPlayPosition(const QByteArray& S, bool cut)
{
    const std::optional<int> position = ParsePlayPosition(S, cut);
    if (!position)
        return;
    JvLabBgTime->setText(FormatSeconds(*position));
    JvColorTrkBar->SetPosition(*position);
}

void TMplayerFunc::ShowPlaybackEnded() { JvLabBgTime->setText("00:00:00"); }

void TMplayerFunc::StopPlayback()
{
    // Null after an earlier stop, because the window's pointer is cleared below.
    if (!JvCmdProc)
        return;
    LetPlayerEnd(JvCmdProc);
    // The runner may have left the window; the window must not use it again.
    MplayerFrm->JvCmdProc = nullptr;
}
