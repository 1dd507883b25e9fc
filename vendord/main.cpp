// vendord: the store daemon. Started on demand by the service launcher (or by
// systemd's socket activation), it serves the store's clients until the
// launcher ends it when idle.
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSLaunchSession.h"
#include "vendord/downloads/pipeline/DownloadPipeline.h"
#include "vendord/frame/Daemon.h"

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    OBProcessInfo::processInfo()->setProgram("com.orivane.vendord", OBProgramKind::Daemon);
    // First: under a launcher on a manual clock, this process's time follows the launcher's.
    PSLaunchSession::shared()->checkIn();
    // The daemon's downloads transfer (unless its defaults hold them); those of tests and tools only record.
    DownloadPipeline::setTransfersEnabled(!DownloadPipeline::daemonHoldsTransfers());
    Daemon::daemon()->start();
    for (;;) {
        OBRunLoopRunResult result = OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 15, true);
        if (result != OBRunLoopRunTimedOut && result != OBRunLoopRunHandledSource) break;
    }
    VSDebugLog(2, "Daemon: Exiting");
    return 0;
}
