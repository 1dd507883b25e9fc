// A daemon for the coordinator's tests: started by the launcher for a paired sync of
// "com.orivane.duomirror.tapdeck", it notes each session it is asked to begin in
// "<root>/tmp/dmr-sessions.txt" and completes it at once.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/duomirror/DMRSyncCoordinator.h"
#include "platform/frameworks/duomirror/DMRSyncSession.h"
#include "platform/system/PSLaunchSession.h"

#include <filesystem>
#include <fstream>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

// Begins and completes a session within one delegate call, so no session stays open between calls.
class TSyncDaemon : public OBObject, public DMRSyncCoordinatorDelegate {
public:
    void syncCoordinator_beginSyncSession(DMRSyncCoordinator*, DMRSyncSession* session) override {
        // Taking an error code keeps create_directories from throwing; a directory that already
        // exists is no error.
        std::error_code ignored;
        std::filesystem::create_directories(OBDeviceRoot::hostPath("/tmp"), ignored);
        // Appending keeps one line per session, which lets the test count them. The temporary
        // stream closes at the end of this statement, so the line is written out before the
        // completion is sent.
        std::ofstream(OBDeviceRoot::hostPath("/tmp/dmr-sessions.txt"), std::ios::app) << session->identifier() << "\n";
        session->syncDidComplete();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Classes are registered before main makes any object or asks for the coordinator.
    obRegisterAllLibraries(OBRegistry::shared());
    OBRegistry::shared()
        .def<TSyncDaemon, OBObject>("TSyncDaemon")
        .adopts("DMRSyncCoordinatorDelegate")
        .exposed("syncCoordinator:beginSyncSession:", &TSyncDaemon::syncCoordinator_beginSyncSession);
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    OBProcessInfo::processInfo()->setProgram("com.orivane.dmr-sync-daemon", OBProgramKind::Daemon);
    PSLaunchSession::shared()->checkIn();
    // This reference lives as long as main does, while setDelegate is given only a plain pointer.
    Ref<TSyncDaemon> daemon = make<TSyncDaemon>();
    Ref<DMRSyncCoordinator> coordinator = DMRSyncCoordinator::syncCoordinatorWithServiceName("com.orivane.duomirror.tapdeck");
    coordinator->setDelegate(daemon.get());
    // Delegate messages arrive on the main queue, so the main run loop has to keep running;
    // whenever runInMode returns, it is entered again.
    for (;;) OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 15, true);
}
