/*
 * Turns the command line into a check-in method and drives one session object through open, run
 * and close, in that order. Each step hands back an error object or null; the first error is
 * logged and ends the process with status 1, while a session that passes all three ends with 0. A
 * defaults switch can park the process between open and run.
 */
#include "arkivo/device/RKDeviceMain.h"

#include "arkivo/device/RKDeviceManager.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKExit.h"
#include "platform/frameworks/rekeep/RKLog.h"

#include <cstdio>
#include <getopt.h>
#include <unistd.h>

namespace {

constexpr const char* kFile = "RKDeviceMain";
constexpr const char* kUsage =
    "Usage: %s [options]\n\n  -k, --pairgate   check-in with pairgate\n  -l, --procmind    check-in with procmind\n"
    "  -h, --help       print this message and exit\n";

int endWith(int status) {
    RKExit(status);
    return status;  // only when something stands in for the exit
}

}  // namespace

int RKDeviceMain(int argc, char** argv) {
    static const option longOptions[] = {{"pairgate", no_argument, nullptr, 'k'},
                                         {"procmind", no_argument, nullptr, 'l'},
                                         {"help", no_argument, nullptr, 'h'},
                                         {nullptr, 0, nullptr, 0}};
    int32_t method = RKCheckinMethodTCP;
    // getopt keeps its position in this global, so it is set back for a parse that starts at the
    // first argument.
    optind = 1;
    // A later check-in option overwrites an earlier one: "-l -k" ends as Pairgate, and no option
    // at all leaves TCP.
    for (int c; (c = getopt_long(argc, argv, "hkl", longOptions, nullptr)) != -1;) {
        if (c == 'k') method = RKCheckinMethodPairgate;
        if (c == 'l') method = RKCheckinMethodProcmind;
        if (c == 'h') {
            std::printf(kUsage, argv[0]);
            return 0;
        }
        // Anything else the option parser has reported; it changes nothing.
    }

    RK_LOG_DEFAULT(kFile, "main", "Device UDID: %@", RKDeviceUDID_Legacy());
    Ref<RKDeviceManager> manager = RKDeviceManager::deviceManagerWithCheckinMethod(method);
    if (Ref<OBError> error = manager->open()) {
        RK_LOG_ERROR(kFile, "main", "Error opening connection: %@", error);
        return endWith(1);
    }
    // Read after open, so a parked agent already has its computer connected but handles no
    // message.
    if (OBUserDefaults::makeWithSuiteName("com.orivane.Rekeep")->boolForKey("WaitForDebugger")) {
        RK_LOG_DEFAULT(kFile, "main", "Waiting for debugger ...");
        for (;;) ::sleep(1);
    }
    if (Ref<OBError> error = manager->run()) {
        RK_LOG_ERROR(kFile, "main", "Error running connection: %@", error);
        return endWith(1);
    }
    if (Ref<OBError> error = manager->close()) {
        RK_LOG_ERROR(kFile, "main", "Error closing connection: %@", error);
        return endWith(1);
    }
    return endWith(0);
}
