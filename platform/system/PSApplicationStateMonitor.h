#pragma once
// The state of each application on the home screen, shared by every program
// of the root: launches, exits, the applications' own reports and the home
// screen tool change it, and a monitor's handler hears each change of the
// applications it tracks. A state recorded for a process that has ended reads 0.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class OBRegistry;

enum PSApplicationState : int64_t {
    PSApplicationStateUnknown = 0,
    PSApplicationStateSuspended = 4,
    PSApplicationStateForegroundRunning = 8,   // in front
    PSApplicationStateBackgroundRunning = 16,
    PSApplicationStateForegroundObscured = 32,  // in front, under an alert or a sheet
};

// Keys of a change and of the application information.
inline constexpr std::string_view PSApplicationStateKey = "PSApplicationStateKey";
inline constexpr std::string_view PSApplicationStateDisplayIDKey = "PSApplicationStateDisplayIDKey";
inline constexpr std::string_view PSApplicationStateProcessIDKey = "PSApplicationStateProcessIDKey";
// Posted system-wide after a state changes.
inline constexpr std::string_view PSApplicationStateDidChangeNotification = "com.orivane.homescreen.applicationstate";

class PSApplicationStateMonitor : public OBObject {
public:
    using Handler = std::function<void(const OBDictionary& change)>;
    static Ref<PSApplicationStateMonitor> make();

    static bool isInFront(int64_t state) {
        return state == PSApplicationStateForegroundRunning || state == PSApplicationStateForegroundObscured;
    }

    int64_t applicationStateForApplication(std::string_view bundleIdentifier) const;
    // The most elevated state of the applications a process runs: in front above background above suspended.
    int64_t mostElevatedApplicationStateForPID(pid_t pid) const;
    // State and process identifier; empty for an application that does not run.
    OBDictionary applicationInfoForApplication(std::string_view bundleIdentifier) const;
    OBDictionary applicationInfoForPID(pid_t pid) const;
    // A value of the Info.plist of the application a process runs.
    OBValue valueForInfoPlistKey_forPID(std::string_view key, pid_t pid) const;

    // Tracks these applications only; none tracks every application.
    void updateInterestedBundleIdentifiers(std::optional<std::vector<std::string>> bundleIdentifiers);
    // The handler hears each change (state and display identifier) of a tracked application.
    void setApplicationStateChangedHandler(Handler handler);
    void invalidate();

    // Records a state for the application's process (a launch, an exit, the tool).
    static void setApplicationState(const std::string& bundleIdentifier, int64_t state, pid_t pid);
    // An application's own report of its state, for the process it runs in.
    static void reportApplicationState(const std::string& bundleIdentifier, int64_t state);
    // Sets an exited process's application to 0, unless another process has taken its place.
    static void processDidExit(const std::string& bundleIdentifier, pid_t pid);

    static void obRegister(OBRegistry&);

private:
    PSApplicationStateMonitor() = default;
    void heard(const OBDictionary& change);

    mutable std::mutex _lock;
    std::optional<std::vector<std::string>> _interested;
    Handler _handler;
    std::shared_ptr<void> _observation;
};
