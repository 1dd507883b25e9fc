// arkivo, the backup agent: one session with the desktop host per process.
#include "arkivo/device/RKDeviceMain.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSLaunchSession.h"

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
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
