#include "desktop/BatchNotifier.h"
#include "desktop/DesktopNotifier.h"
#include "desktop/ServiceInUse.h"

TBatchNotifier& BatchNotifierBackend() { return ServiceInUse<TBatchNotifier>::Get<TDesktopNotifier>(); }

void SetBatchNotifierBackend(TBatchNotifier* backend) { ServiceInUse<TBatchNotifier>::Replace(backend); }

