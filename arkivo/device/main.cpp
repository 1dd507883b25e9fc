// arkivo, the backup agent: one session with the desktop host per process.
#include "arkivo/device/RKDeviceMain.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    OBProcessInfo::processInfo()->setProgram("com.orivane.arkivo", OBProgramKind::Daemon);
    OBLog::setProgramName("arkivo");
    OBLog::setSystemLogEnabled(true);
    return RKDeviceMain(argc, argv);
}
