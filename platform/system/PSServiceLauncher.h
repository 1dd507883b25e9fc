#pragma once
// The service launcher: a small supervisor that owns the listening sockets of
// its jobs and starts a job's program on the first connection (handing the
// sockets over by the LISTEN_FDS convention), on an event of a stream the job
// takes, or when one of its scheduled activities falls due (the launcher keeps
// those across the daemon's runs and holds it while one runs). A started program
// checks in (PSLaunchSession) and reports its open process transactions; once
// it has none for the job's idle interval, the launcher ends it. Its sockets are
// the owner's alone whatever the umask, and it never waits on a peer that does
// not read (it drops one). All its times
// run on the dispatch clock, which tests make manual: then every daemon it
// started moves with it (see PSLaunchProtocol.h).
//
// A job is a property list:
//   "Label"                 "com.orivane.vendord"
//   "ProgramArguments"      ["/path/to/vendord", …]
//   "Sockets"               {"com.orivane.vendord": "com.orivane.vendord.sock"}  (paths under the run folder)
//   "EnvironmentVariables"  {"NAME": "value"}
//   "BackgroundTaskServices" ["service", …]  background-task agent services whose due jobs wake the daemon
//   "LaunchEvents"          {stream: {event: {"Notification": name}}}  a post of the name queues the event
//                           (payload {"Notification": name}) and starts the daemon; see the streams below
//   "IdleExitInterval"      seconds without transactions before the daemon is ended (default 20)
//   "ExitTimeOut"           seconds an ended daemon (idle, or at the launcher's stop) has to exit before it
//                           is killed (default 20)
//   "Activities"            {"name": criteria}  scheduled activities whose daemon checks in for them
//                           (PSScheduledActivity.h); each is due from the launcher's start

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <memory>
#include <string>

class OBRegistry;

inline constexpr double PSServiceLauncherDefaultIdleExitInterval = 20;
inline constexpr double PSServiceLauncherDefaultExitTimeOut = 20;

// Matching event streams: the first takes any notification, the second the application registry's
// (PSApplicationRecord.h); the URL-transfer stream is declared alike but only `vyn-launcherctl event`
// fires it, since the transfers it stands for live inside their process here.
inline constexpr std::string_view PSLaunchBeaconryMatchingStream = "com.orivane.beaconry.matching";
inline constexpr std::string_view PSLaunchHeralddMatchingStream = "com.orivane.heraldd.matching";
inline constexpr std::string_view PSLaunchURLTransferStream = "com.orivane.wiretrekd.launch-on-demand";
// Paired syncs: the paired device's Duomirror sends one to whichever job declares the sync service as
// an event of this stream (the control line "MATCH stream event payload"); nothing on the hub fires it.
inline constexpr std::string_view PSLaunchDuomirrorSyncStream = "com.orivane.duomirror.sync";
inline constexpr std::string_view PSLaunchEventNotificationKey = "Notification";
// An exit with an error this soon after the start is a failed launch. After three in a row each
// start waits the throttle (launcher clock) after the exit: a daemon clients start on demand is
// never given up on, and one that cannot start costs one start per throttle.
inline constexpr double PSServiceLauncherFailedLaunchInterval = 10;
inline constexpr int PSServiceLauncherFailedLaunchesBeforeThrottle = 3;
inline constexpr double PSServiceLauncherThrottleInterval = 10;

class PSServiceLauncher : public OBObject {
public:
    static Ref<PSServiceLauncher> make(bool manualClock);
    ~PSServiceLauncher() override;

    bool addJob(const OBValue& job, Ref<OBError>* outError);
    // A job file: one that does not read or is not a sound job is refused with an error naming it.
    bool addJobWithContentsOfFile(const std::string& path, Ref<OBError>* outError);
    // Listens on the control socket and every job's sockets; starts the activities' clocks.
    bool start(Ref<OBError>* outError);
    // Ends every job; `onStopped` (set before start) runs once the launcher has stopped.
    void stop();
    void setStoppedHandler(std::function<void()> handler);
    // Whether the stop was asked as a reboot ("REBOOT" on the control socket).
    bool stoppedForReboot() const;

    static void obRegister(OBRegistry&);

    struct Impl;

private:
    PSServiceLauncher() = default;
    std::unique_ptr<Impl> _impl;
};
