#include "app/DisplayPlatform.h"
#include "player/PreviewDisplay.h"

#include <QCoreApplication>

namespace {

// Runs inside the application object's constructor, once the platform has
// been chosen.
void ForgetPlatformRequest() { qunsetenv("QT_QPA_PLATFORM"); }

} // namespace

void ChooseDisplayPlatform()
{
    const QByteArray platform = PlatformForPreview(TDisplaySession::FromEnvironment());
    if (platform.isEmpty())
        return;
    qputenv("QT_QPA_PLATFORM", platform);
    qAddPreRoutine(ForgetPlatformRequest);
}
