// arkivo, the backup agent: one session with the desktop host per process.
#include "arkivo/device/RKDeviceMain.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSLaunchSession.h"

#include <malloc.h>

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    // A backup's batches of file contents and their frames run to a megabyte each: the heap keeps what
    // they free rather than handing it back to the system after each batch and faulting it in again.
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    obRegisterAllLibraries(OBRegistry::shared());
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    OBProcessInfo::processInfo()->setProgram("com.orivane.arkivo", OBProgramKind::Daemon);
    OBLog::setProgramName("arkivo");
    OBLog::setSystemLogEnabled(true);
    // Started by the launcher, the agent runs on its clock (a manual one moves only when told). The
    // process is one host's session from start to end: busy throughout, never ended as idle.
    PSLaunchSession::shared()->checkIn();
    PSLaunchSession::shared()->beginTransaction();
    return RKDeviceMain(argc, argv);
}
