// vendord: the store daemon. Started on demand by the service launcher (or by
// systemd's socket activation), it serves the store's clients until the
// launcher ends it when idle, or until its device root has gone.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSLaunchSession.h"
#include "vendord/downloads/pipeline/DownloadPipeline.h"
#include "vendord/frame/Daemon.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

// No client reaches and no launcher ends a daemon whose device root has gone (the run that made it is
// over, its launcher maybe with it): it ends itself. Watched on the wall clock, since a launcher's manual
// clock may never move again. A folder made again at the root's path (by a write of this daemon's own
// between two looks, making its parents) is another root: the one it served has gone all the same. The
// served folder stays open so that its inode cannot be freed and handed to such a new folder.
void endWhenTheDeviceRootGoes() {
    const std::string root = OBDeviceRoot::path();
    if (root.empty()) return;
    const int held = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat served {};
    if (held < 0) return;
    if (::fstat(held, &served) != 0) return (void)::close(held);
    std::thread([root, held, served] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            struct stat now {}, kept {};
            const bool removed = ::fstat(held, &kept) == 0 && kept.st_nlink == 0;
            const bool gone = removed || (::stat(root.c_str(), &now) != 0 ? errno == ENOENT || errno == ENOTDIR
                                                                        : now.st_dev != served.st_dev || now.st_ino != served.st_ino);
            if (gone) {
                VSDebugLog(2, "Daemon: Exiting, the device root has gone");
                std::_Exit(0);
            }
        }
    }).detach();
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    OBProcessInfo::processInfo()->setProgram("com.orivane.vendord", OBProgramKind::Daemon);
    // First: under a launcher on a manual clock, this process's time follows the launcher's.
    PSLaunchSession::shared()->checkIn();
    // The daemon's downloads transfer (unless its defaults hold them); those of tests and tools only record.
    DownloadPipeline::setTransfersEnabled(!DownloadPipeline::daemonHoldsTransfers());
    // Watched from before the start, which answers clients while its services still start: a root
    // removed meanwhile has gone all the same.
    endWhenTheDeviceRootGoes();
    Daemon::daemon()->start();
    for (;;) {
        OBRunLoopRunResult result = OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 15, true);
        if (result != OBRunLoopRunTimedOut && result != OBRunLoopRunHandledSource) break;
    }
    VSDebugLog(2, "Daemon: Exiting");
    return 0;
}
