// pairchatd: keeps the phone's messaging state in step with the paired wrist
// device. The service launcher starts it for its two scheduled activities, the
// dictionary-removal notification and paired syncs; it works in handlers and
// never exits by itself.
#include "pairchatd/sync/DVPairchatDaemon.h"
#include "pairchatd/sync/DVPairchatLog.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/PSLaunchSession.h"
#include "platform/system/PSServiceLauncher.h"

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    OBProcessInfo::processInfo()->setProgram("com.orivane.pairchatd", OBProgramKind::Daemon);
    OBLog::setProgramName("pairchatd");
    OBLog::setSystemLogEnabled(true);
    // First: under a launcher on a manual clock, this process's time follows the launcher's.
    PSLaunchSession::shared()->checkIn();
    DVPairchatLog::line(DVPairchatLogCategoryDaemon, "Starting up…");
    PSLaunchSession::shared()->setEventStreamHandler(PSLaunchBeaconryMatchingStream, obDispatchGetMainQueue(),
                                                     [](const std::string&, const OBValue& event) {
                                                         DVPairchatDaemon::handleNotificationEvent(event);
                                                     });
    DVPairchatDaemon::sharedDaemon()->registerForActivities();
    for (;;) {
        OBRunLoopRunResult result = OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 3600, true);
        if (result != OBRunLoopRunTimedOut && result != OBRunLoopRunHandledSource) break;
    }
    return 0;
}
