/*
 * Starts, brings forward, suspends and terminates applications by bundle identifier. Both open
 * calls build a request dictionary and pass it to `launch`, which either updates a running process
 * or writes the request to a file and names that file in the new process's environment, where
 * `launchRequest` reads it back. Running state lives with PSApplicationStateMonitor, and
 * termination assertions are counts in a property list under the device root, so neither is kept
 * in the launcher object itself.
 */
#include "platform/system/PSApplicationLauncher.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSApplicationStateMonitor.h"
#include "platform/system/PSLockedPropertyList.h"
#include "platform/system/PSProcessSpawner.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

OB_REGISTERS(PSApplicationLauncher);
OB_REGISTERS(PSTerminationAssertion);

namespace fs = std::filesystem;

namespace {

// A device path: it goes through `hostPath` before any file access, but travels unconverted in the
// environment variable.
constexpr std::string_view LaunchRequests = "/var/run/vyn/launch";

std::string assertionsPath() { return OBDeviceRoot::hostPath("/var/mobile/Library/HomeScreen/TerminationAssertions.plist"); }

// Returns 0, the "no process" answer, so that a caller returning a pid can fail in one statement.
// `acquireTerminationAssertion_error` ignores the result and returns null itself.
pid_t failed(Ref<OBError>* outError, PSOpenApplicationError code, const std::string& description) {
    obSetError(outError, OBError::make(std::string(PSOpenApplicationErrorDomain), code, description));
    return 0;
}

bool isHeld(const std::string& bundleIdentifier) {
    return PSLockedPropertyList::read(assertionsPath())[bundleIdentifier].longLongValue() > 0;
}

// The count is read inside the update callback; reading it beforehand would leave a gap in which
// another program's change could be lost. Two assertions on one application store 2, the first
// release leaves 1, and the second erases the entry.
void countAssertion(const std::string& bundleIdentifier, int64_t by) {
    PSLockedPropertyList::update(assertionsPath(), [&](OBDictionary& held) {
        int64_t count = held[bundleIdentifier].longLongValue() + by;
        if (count > 0) held.set(bundleIdentifier, count);
        else held.erase(bundleIdentifier);
        return true;
    });
}

// The record's executable as a host path; empty when the record names none that is a plain file.
std::string executableOf(const PSApplicationRecord& record) {
    const std::string& name = record.dictionary()[PSApplicationRecordExecutableKey].string();
    // The name comes from the record's data, so it is checked before it becomes part of a path.
    if (!PSApplicationRecord::isPlainIdentifier(name) || record.bundlePath().empty()) return {};
    std::string path = OBDeviceRoot::hostPath(record.bundlePath()) + "/" + name;
    std::error_code error;
    // `symlink_status` does not follow links, so a symbolic link in the executable's place is
    // refused even when it points to a regular file.
    return fs::is_regular_file(fs::symlink_status(path, error)) && ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// The bundle whose Info.plist claims the URL's scheme.
std::string claimantOf(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    for (const auto& record : PSApplicationRecord::allRecords()) {
        // `launch` refuses placeholders, so letting one claim the scheme would hide an installed
        // application that could open the URL.
        if (record->isPlaceholder()) continue;
        for (const auto& type : record->dictionary()[PSApplicationRecordInfoKey]["OBBundleURLTypes"].array())
            for (const auto& claimed : type["OBBundleURLSchemes"].array())
                if (claimed.isString() && claimed.string() == scheme) return record->bundleIdentifier();
    }
    return {};
}

}  // namespace

PSApplicationLauncher* PSApplicationLauncher::sharedLauncher() {
    static PSApplicationLauncher* const shared = new PSApplicationLauncher();  // its first reference is never let go
    return shared;
}

std::string PSApplicationLauncher::applicationIdentifierForOpeningURL(const std::string& url) { return claimantOf(url); }

pid_t PSApplicationLauncher::openApplication_withOptions_error(const std::string& bundleIdentifier,
                                                              const OBDictionary& options, Ref<OBError>* outError) {
    OBDictionary request{{std::string(PSLaunchRequestBundleIdentifierKey), bundleIdentifier}};
    // A payload that is not a dictionary is left out without an error, and the launch goes on.
    if (options[PSOpenApplicationOptionPayloadOptions].isDictionary())
        request.set(std::string(PSLaunchRequestPayloadOptionsKey), options[PSOpenApplicationOptionPayloadOptions]);
    return launch(bundleIdentifier, request, options[PSOpenApplicationOptionActivateSuspended].boolValue(), outError);
}

pid_t PSApplicationLauncher::openURL_inApplication_options_error(const std::string& url,
                                                                const std::string& bundleIdentifier,
                                                                const OBDictionary& options, Ref<OBError>* outError) {
    // The scheme is looked up only when no application is named. A named one gets the URL without
    // a check that it claims the scheme.
    std::string target = bundleIdentifier.empty() ? claimantOf(url) : bundleIdentifier;
    if (target.empty()) return failed(outError, PSOpenApplicationErrorNoSuchApplication, "No application claims the URL");
    OBDictionary request{{std::string(PSLaunchRequestBundleIdentifierKey), target}, {std::string(PSLaunchRequestURLKey), url}};
    if (options[PSOpenApplicationOptionPayloadOptions].isDictionary())
        request.set(std::string(PSLaunchRequestPayloadOptionsKey), options[PSOpenApplicationOptionPayloadOptions]);
    return launch(target, request, options[PSOpenApplicationOptionActivateSuspended].boolValue(), outError);
}

// Returns the pid of the new or already running process, or 0 with `outError` set. The checks run
// from the record to the assertion to the running state, and only then is anything written or
// started.
pid_t PSApplicationLauncher::launch(const std::string& bundleIdentifier, const OBDictionary& request, bool suspended,
                                    Ref<OBError>* outError) {
    auto record = PSApplicationRecord::recordForBundleIdentifier(bundleIdentifier);
    if (!record || record->isPlaceholder())
        return failed(outError, PSOpenApplicationErrorNoSuchApplication, "No installed application of that identifier");
    // Asked before the running state, so a held application is not brought forward either, even if
    // its process is still alive.
    if (isHeld(bundleIdentifier))
        return failed(outError, PSOpenApplicationErrorHeldByAssertion, "A termination assertion holds the application");
    int64_t state = suspended ? PSApplicationStateSuspended : PSApplicationStateForegroundRunning;
    OBDictionary running = PSApplicationStateMonitor::make()->applicationInfoForApplication(bundleIdentifier);
    // An application has one process at a time: a running one only has its state changed, and its
    // existing pid is returned.
    if (!running.empty()) {
        pid_t pid = pid_t(running[PSApplicationStateProcessIDKey].longLongValue());
        PSApplicationStateMonitor::setApplicationState(bundleIdentifier, state, pid);
        return pid;
    }
    std::string program = executableOf(*record);
    if (program.empty()) return failed(outError, PSOpenApplicationErrorCannotLaunch, "The application has no executable");
    // A fresh UUID for each launch keeps two launches from overwriting each other's request. The
    // device path is kept because the started program converts it itself in `launchRequest`.
    std::string requestDevice = std::string(LaunchRequests) + "/" + OBUUID::UUID()->UUIDString() + ".plist";
    std::error_code error;
    // The error is not looked at here: if the folder is missing, the write below fails and reports
    // it.
    fs::create_directories(OBDeviceRoot::hostPath(LaunchRequests), error);
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue(request), OBDeviceRoot::hostPath(requestDevice), OBPropertyListBinaryFormat_v1_0, nullptr))
        return failed(outError, PSOpenApplicationErrorCannotLaunch, "The launch request could not be written");
    // The exit is seen by the program that started it; for everyone else the recorded process is gone.
    pid_t pid = PSProcessSpawner::start(program, {{std::string(PSLaunchRequestEnvironmentVariable), requestDevice}},
                                        [bundleIdentifier, requestHost = OBDeviceRoot::hostPath(requestDevice)](pid_t exited) {
                                            // The request file lasts as long as the process, so it
                                            // can be read at any time until exit. Its host path
                                            // was worked out at launch and captured, so the same
                                            // file is removed even if the device root has changed
                                            // since.
                                            std::error_code ignored;
                                            fs::remove(requestHost, ignored);
                                            PSApplicationStateMonitor::processDidExit(bundleIdentifier, exited);
                                        });
    if (pid == 0) return failed(outError, PSOpenApplicationErrorCannotLaunch, "The application could not be started");
    PSApplicationStateMonitor::setApplicationState(bundleIdentifier, state, pid);
    return pid;
}

// True means that SIGTERM was sent, not that the process has ended. The reason, the crash flag and
// the description go only to the log.
bool PSApplicationLauncher::terminateApplication_reason_reportCrash_description(const std::string& bundleIdentifier,
                                                                               int64_t reason, bool reportCrash,
                                                                               const std::string& description) {
    // The monitor answers only a process that still runs with the start time it was seen with.
    OBDictionary running = PSApplicationStateMonitor::make()->applicationInfoForApplication(bundleIdentifier);
    if (running.empty()) return false;
    pid_t pid = pid_t(running[PSApplicationStateProcessIDKey].longLongValue());
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.homescreen", "launcher");
    log->info("Terminating %@ (reason %lld, report %d): %@", bundleIdentifier, (long long)reason, int(reportCrash),
              description);
    // The pid must be positive: `kill` takes 0 as the caller's own process group and negative
    // numbers as other groups or every process.
    return pid > 0 && ::kill(pid, SIGTERM) == 0;
}

// Refused with null while the application is in front or not installed. Otherwise launches of it
// fail until each assertion taken has been invalidated or destroyed.
Ref<PSTerminationAssertion> PSApplicationLauncher::acquireTerminationAssertion_error(const std::string& bundleIdentifier,
                                                                                    Ref<OBError>* outError) {
    if (PSApplicationStateMonitor::isInFront(
            PSApplicationStateMonitor::make()->applicationStateForApplication(bundleIdentifier))) {
        failed(outError, PSOpenApplicationErrorInFront, "The application is in front");
        return nullptr;
    }
    // Nothing to hold off for an application that is not installed (none, or only its placeholder).
    Ref<PSApplicationRecord> record = PSApplicationRecord::recordForBundleIdentifier(bundleIdentifier);
    if (!record || record->isPlaceholder()) {
        failed(outError, PSOpenApplicationErrorNoSuchApplication, "The application is not installed");
        return nullptr;
    }
    // Raises the count that the new object's `invalidate` lowers again; the two must stay paired,
    // or the application would remain held or be let go too early.
    countAssertion(bundleIdentifier, 1);
    return adopt(new PSTerminationAssertion(bundleIdentifier));
}

// Suspends the first application found in front and stops there; false when none is. Only the
// recorded state changes here, and no signal is sent.
bool PSApplicationLauncher::suspendFrontApplication() {
    auto monitor = PSApplicationStateMonitor::make();
    for (const auto& record : PSApplicationRecord::allRecords()) {
        OBDictionary info = monitor->applicationInfoForApplication(record->bundleIdentifier());
        // Empty info means that the application is not running, so there is no state to judge.
        if (info.empty() || !PSApplicationStateMonitor::isInFront(info[PSApplicationStateKey].longLongValue())) continue;
        PSApplicationStateMonitor::setApplicationState(record->bundleIdentifier(), PSApplicationStateSuspended,
                                                       pid_t(info[PSApplicationStateProcessIDKey].longLongValue()));
        return true;
    }
    return false;
}

// Called in the started program. Gives an empty dictionary when the variable is unset, when its
// value does not begin with the launch folder, or when the file holds no dictionary, so callers
// can take empty as "not started by the launcher".
OBDictionary PSApplicationLauncher::launchRequest() {
    const char* named = std::getenv(std::string(PSLaunchRequestEnvironmentVariable).c_str());
    // The added slash matters: without it a sibling name such as "/var/run/vyn/launcher.plist"
    // would match too.
    if (!named || !std::string_view(named).starts_with(std::string(LaunchRequests) + "/")) return {};
    OBValue request = OBPropertyListSerialization::propertyListWithContentsOfFile(OBDeviceRoot::hostPath(named), 0,
                                                                                  nullptr, nullptr);
    return request.isDictionary() ? request.dictionary() : OBDictionary();
}

void PSTerminationAssertion::invalidate() {
    // The exchange lets the count drop once per assertion: a second call, or the destructor after
    // an explicit call, finds `_valid` false and does nothing.
    if (std::exchange(_valid, false)) countAssertion(_bundleIdentifier, -1);
}

// Letting go of the last reference releases the hold, so a caller has to keep the assertion for as
// long as it should last.
PSTerminationAssertion::~PSTerminationAssertion() { invalidate(); }

void PSApplicationLauncher::obRegister(OBRegistry& r) {
    r.def<PSApplicationLauncher, OBObject>("PSApplicationLauncher")
        .factory(nullptr)
        .classMethod("sharedLauncher", &PSApplicationLauncher::sharedLauncher)
        .exposed("suspendFrontApplication", &PSApplicationLauncher::suspendFrontApplication);
}

void PSTerminationAssertion::obRegister(OBRegistry& r) {
    r.def<PSTerminationAssertion, OBObject>("PSTerminationAssertion")
        .factory(nullptr)
        .exposed("invalidate", &PSTerminationAssertion::invalidate);
}
