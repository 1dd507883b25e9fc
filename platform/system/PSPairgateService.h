#pragma once
// The pairing service's end of the check-in (see PSPairgateCheckIn): it listens
// on the service's socket under the root and hands one host connection to the
// agent that checks in for it. Tools and tests play the service with it.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBRegistry;

class PSPairgateService : public OBObject {
public:
    // Null when the socket cannot be made (the text says why).
    static Ref<PSPairgateService> make(std::string* errorText);
    ~PSPairgateService() override;

    // Waits for one check-in; hands it `descriptor` when it names `service`, refuses it
    // otherwise (and also when `descriptor` is negative). Answers whether it handed it over.
    bool serveOneCheckIn(std::string_view service, int descriptor, std::string* errorText);

    static void obRegister(OBRegistry&);

private:
    PSPairgateService(int fd, std::string path) : _fd(fd), _path(std::move(path)) {}
    int _fd;
    std::string _path;
};
