// The check-ins of Tetherix.h: with the pairing service and with the service launcher.
#include "platform/frameworks/tetherix/Tetherix.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/system/PSLaunchCheckIn.h"
#include "platform/system/PSPairgateCheckIn.h"

int TXPairgateCheckin(OBDictionary* info) {
    std::string service = OBProcessInfo::processInfo()->programIdentifier();
    if (service.empty()) service = OBProcessInfo::processInfo()->processName();
    int fd = -1;
    std::string text;
    int status = PSPairgateCheckIn::checkIn(service, &fd, &text);
    if (status != 0) {
        OBLog::logWithSubsystem_category("com.orivane.Tetherix", "checkin")->error("%@", text);
        return status;
    }
    if (info) info->set(std::string(TXInfoPairgateSocketKey), OBValue(fd));
    return 0;
}

int TXGetListenerSocketFromProcmind(int) {
    // The launcher hands sockets over before the program starts, so there is nothing to wait for.
    int fd = PSLaunchCheckIn::takeListeningSocket();
    return fd > 0 ? fd : 0;
}
