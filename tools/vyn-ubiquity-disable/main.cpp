// vyn-ubiquity-disable: the app's opt-out service, started by the service launcher on its
// socket when a client connects; it ends when the launcher finds it idle.
#include "PSUbiquityDisableService.h"
#include "platform/core/OBError.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/PSLaunchSession.h"

#include <cstdio>

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    OBProcessInfo::processInfo()->setProgram(std::string(PSUbiquityDisableServiceName), OBProgramKind::Daemon);
    PSLaunchSession::shared()->checkIn();
    Ref<PSUbiquityDisableService> service = PSUbiquityDisableService::make();
    Ref<OBError> error;
    if (!service->start(&error)) {
        std::fprintf(stderr, "vyn-ubiquity-disable: %s\n", error ? error->localizedDescription().c_str() : "cannot listen");
        return 1;
    }
    for (;;) {
        OBRunLoopRunResult result = OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 15, true);
        if (result != OBRunLoopRunTimedOut && result != OBRunLoopRunHandledSource) break;
    }
    return 0;
}
