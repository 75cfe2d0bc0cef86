// The real program's windows on whatever platform the session gives them,
// with one clip listed and selected, and Play pressed: prints what became of
// it, one "key: value" a line, for tst_wayland_session.
#include "Clips.h"
#include "MiniPlayerRun.h"
#include "ProgramFixture.h"
#include "app/FFmpegGUI.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    QTemporaryDir clips;
    ClipOptions options;
    options.width = 64;
    options.height = 48;
    const QString clip = MakeClip(clips.path(), options);
    ProgramFixture fixture;
    TFFmpegFrm* window = fixture.Start();
    ListAndSelect(window, clip);
    const bool opened = PlayWhileOpen(window, [](TMplayerFrm&) {});
    std::printf("mini player: %s\n", opened ? "opened" : "not opened");
    std::printf("status line: %s\n", qPrintable(window->JvEditCmdMsg->text()));
    std::printf("errors shown: %d\n", int(ErrorTexts(fixture.Shown).size()));
    return 0;
}
