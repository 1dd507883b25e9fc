// The check-ins of Tetherix.h: with the pairing service and with the service launcher.
#include "platform/frameworks/tetherix/Tetherix.h"

#include "platform/core/OBProcessInfo.h"
#include "platform/system/PSLaunchCheckIn.h"
#include "platform/system/PSPairgateCheckIn.h"

int TXPairgateCheckin(OBDictionary* info) {
    std::string service = OBProcessInfo::processInfo()->programIdentifier();
    if (service.empty()) service = OBProcessInfo::processInfo()->processName();
    int fd = -1;
    int status = PSPairgateCheckIn::checkIn(service, &fd, nullptr);
    if (status != 0) return status;
    if (info) info->set(std::string(TXInfoPairgateSocketKey), OBValue(fd));
    return 0;
}

int TXGetListenerSocketFromProcmind(int) {
    // The launcher hands sockets over before the program starts, so there is nothing to wait for.
    int fd = PSLaunchCheckIn::takeListeningSocket();
    return fd > 0 ? fd : 0;
}
