#pragma once
// Opens applications the way the home screen does: by bundle identifier, with
// options, or by a URL that an application claims. The program started is
// only ever its record's executable, and the options reach it as data (a
// launch request it reads, never its command line). Termination ends only a
// process seen for that bundle, checked by process identifier and start time.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>
#include <sys/types.h>

class OBError;
class OBRegistry;

inline constexpr std::string_view PSOpenApplicationErrorDomain = "PSOpenApplicationErrorDomain";
enum PSOpenApplicationError : int64_t {
    PSOpenApplicationErrorNone = 0,
    PSOpenApplicationErrorInFront = 1,           // a termination assertion while the application is in front
    PSOpenApplicationErrorNoSuchApplication = 2,  // not installed, or no application claims the URL
    PSOpenApplicationErrorCannotLaunch = 3,       // no executable, or the start failed
    PSOpenApplicationErrorHeldByAssertion = 4,    // a termination assertion keeps it from running
};

// Options of an open.
inline constexpr std::string_view PSOpenApplicationOptionActivateSuspended = "PSOpenApplicationOptionActivateSuspended";
inline constexpr std::string_view PSOpenApplicationOptionPayloadOptions = "PSOpenApplicationOptionPayloadOptions";
// What the launched application reads from its launch request.
inline constexpr std::string_view PSLaunchRequestBundleIdentifierKey = "BundleIdentifier";
inline constexpr std::string_view PSLaunchRequestURLKey = "URL";
inline constexpr std::string_view PSLaunchRequestPayloadOptionsKey = "PayloadOptions";
// The environment variable that names the request (a device path) for the launched program.
inline constexpr std::string_view PSLaunchRequestEnvironmentVariable = "VYN_LAUNCH_REQUEST";

// Keeps an application from running while an install replaces it.
class PSTerminationAssertion : public OBObject {
public:
    const std::string& bundleIdentifier() const noexcept { return _bundleIdentifier; }
    void invalidate();
    ~PSTerminationAssertion() override;
    static void obRegister(OBRegistry&);

private:
    friend class PSApplicationLauncher;
    explicit PSTerminationAssertion(std::string bundleIdentifier) : _bundleIdentifier(std::move(bundleIdentifier)) {}
    std::string _bundleIdentifier;
    bool _valid = true;
};

class PSApplicationLauncher : public OBObject {
public:
    static PSApplicationLauncher* sharedLauncher();

    // Opens the application (starting it when it does not run): in front, or suspended with
    // the option. Answers the process identifier, 0 with the error on failure.
    pid_t openApplication_withOptions_error(const std::string& bundleIdentifier, const OBDictionary& options,
                                            Ref<OBError>* outError);
    // Opens a URL in the application given, or, with none, in the one whose "OBBundleURLTypes" claims its scheme.
    pid_t openURL_inApplication_options_error(const std::string& url, const std::string& bundleIdentifier,
                                              const OBDictionary& options, Ref<OBError>* outError);
    // The installed application (no placeholder) whose "OBBundleURLTypes" claims the URL's scheme; empty for none.
    static std::string applicationIdentifierForOpeningURL(const std::string& url);
    // Ends the application's process when one runs that was seen for it.
    bool terminateApplication_reason_reportCrash_description(const std::string& bundleIdentifier, int64_t reason,
                                                            bool reportCrash, const std::string& description);
    // Fails with code 1 while the application is in front and 2 when it is not installed (none, or a
    // placeholder); while held, the application is not opened.
    Ref<PSTerminationAssertion> acquireTerminationAssertion_error(const std::string& bundleIdentifier,
                                                                 Ref<OBError>* outError);
    // Suspends the application in front, if any.
    bool suspendFrontApplication();

    // For the launched application: the request it was started with, empty when none.
    static OBDictionary launchRequest();

    static void obRegister(OBRegistry&);

private:
    PSApplicationLauncher() = default;
    pid_t launch(const std::string& bundleIdentifier, const OBDictionary& request, bool suspended,
                 Ref<OBError>* outError);
};
