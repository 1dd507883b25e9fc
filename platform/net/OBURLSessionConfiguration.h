#pragma once
// The settings a session fixes for all its tasks. The default and the ephemeral
// configuration differ only in their flag here: sessions keep cookies in
// memory, per session, and cache no responses, so neither stores anything.
// A background configuration names its session: one live session per
// identifier in a process, which retries transient failures, records its
// running tasks and reports them ended to the next session of that name.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/OBURLRequest.h"

#include <optional>
#include <string>

class OBRegistry;

class OBURLSessionConfiguration : public OBObject {
public:
    static Ref<OBURLSessionConfiguration> defaultSessionConfiguration();
    static Ref<OBURLSessionConfiguration> ephemeralSessionConfiguration();
    static Ref<OBURLSessionConfiguration> backgroundSessionConfigurationWithIdentifier(std::string identifier);
    // The background variant for audio-visual assets: its sessions also make asset download tasks.
    static Ref<OBURLSessionConfiguration> AVBackgroundSessionConfigurationWithIdentifier(std::string identifier);

    Ref<OBURLSessionConfiguration> copy() const;

    // A background session's name; none for the others.
    const std::optional<std::string>& identifier() const noexcept { return _identifier; }
    bool isBackground() const noexcept { return _identifier.has_value(); }
    bool isEphemeral() const noexcept { return _ephemeral; }
    bool isAVAssetSession() const noexcept { return _AVAssetSession; }
    // Whether the session tells the launcher about its events (kept; nothing here launches anyone).
    bool sessionSendsLaunchEvents() const noexcept { return _sessionSendsLaunchEvents; }
    void setSessionSendsLaunchEvents(bool on) { _sessionSendsLaunchEvents = on; }
    // Accepting cookies from answers: 1 never, else always.
    int64_t HTTPCookieAcceptPolicy() const noexcept { return _HTTPCookieAcceptPolicy; }
    void setHTTPCookieAcceptPolicy(int64_t policy) { _HTTPCookieAcceptPolicy = policy; }
    // The application the transfers are made for, and the budget they count against.
    const std::string& sourceApplicationBundleIdentifier() const noexcept { return _sourceApplicationBundleIdentifier; }
    void setSourceApplicationBundleIdentifier(std::string identifier) { _sourceApplicationBundleIdentifier = std::move(identifier); }
    const std::string& sourceApplicationSecondaryIdentifier() const noexcept { return _sourceApplicationSecondaryIdentifier; }
    void setSourceApplicationSecondaryIdentifier(std::string identifier) { _sourceApplicationSecondaryIdentifier = std::move(identifier); }
    // Whether background data tasks are tried again after a failure on the way (they are by default).
    bool allowsRetryForBackgroundDataTasks() const noexcept { return _allowsRetryForBackgroundDataTasks; }
    void setAllowsRetryForBackgroundDataTasks(bool on) { _allowsRetryForBackgroundDataTasks = on; }

    OBURLRequestCachePolicy requestCachePolicy() const noexcept { return _requestCachePolicy; }
    void setRequestCachePolicy(OBURLRequestCachePolicy policy) { _requestCachePolicy = policy; }
    // Seconds without traffic before a task fails (a request's own time-out wins).
    double timeoutIntervalForRequest() const noexcept { return _timeoutIntervalForRequest; }
    void setTimeoutIntervalForRequest(double seconds) { _timeoutIntervalForRequest = seconds; }
    // Seconds a task may take in all.
    double timeoutIntervalForResource() const noexcept { return _timeoutIntervalForResource; }
    void setTimeoutIntervalForResource(double seconds) { _timeoutIntervalForResource = seconds; }
    // Sent with every request that does not set the field itself.
    const OBDictionary& HTTPAdditionalHeaders() const noexcept { return _HTTPAdditionalHeaders; }
    void setHTTPAdditionalHeaders(OBDictionary headers) { _HTTPAdditionalHeaders = std::move(headers); }
    // Whether requests send and keep cookies at all (each request may still say no).
    bool HTTPShouldSetCookies() const noexcept { return _HTTPShouldSetCookies; }
    void setHTTPShouldSetCookies(bool on) { _HTTPShouldSetCookies = on; }
    bool HTTPShouldUsePipelining() const noexcept { return _HTTPShouldUsePipelining; }
    void setHTTPShouldUsePipelining(bool on) { _HTTPShouldUsePipelining = on; }
    // Off: tasks wait while the only network is a mobile-data one.
    bool allowsCellularAccess() const noexcept { return _allowsCellularAccess; }
    void setAllowsCellularAccess(bool on) { _allowsCellularAccess = on; }
    // Kept for callers that choose sessions by them; nothing here defers or waits for power.
    bool isDiscretionary() const noexcept { return _discretionary; }
    void setDiscretionary(bool on) { _discretionary = on; }
    bool requiresPowerPluggedIn() const noexcept { return _requiresPowerPluggedIn; }
    void setRequiresPowerPluggedIn(bool on) { _requiresPowerPluggedIn = on; }
    // Transfers to one host at a time; waiting tasks start by priority, then in order.
    int64_t HTTPMaximumConnectionsPerHost() const noexcept { return _HTTPMaximumConnectionsPerHost; }
    void setHTTPMaximumConnectionsPerHost(int64_t count) { _HTTPMaximumConnectionsPerHost = count < 1 ? 1 : count; }

    static void obRegister(OBRegistry&);

private:
    OBURLSessionConfiguration() = default;

    std::optional<std::string> _identifier;
    bool _ephemeral = false;
    bool _AVAssetSession = false;
    bool _sessionSendsLaunchEvents = false;
    int64_t _HTTPCookieAcceptPolicy = 0;
    std::string _sourceApplicationBundleIdentifier;
    std::string _sourceApplicationSecondaryIdentifier;
    bool _allowsRetryForBackgroundDataTasks = true;
    OBURLRequestCachePolicy _requestCachePolicy = OBURLRequestUseProtocolCachePolicy;
    double _timeoutIntervalForRequest = 60;
    double _timeoutIntervalForResource = 7 * 24 * 3600;
    OBDictionary _HTTPAdditionalHeaders;
    bool _HTTPShouldSetCookies = true;
    bool _HTTPShouldUsePipelining = false;
    bool _allowsCellularAccess = true;
    bool _discretionary = false;
    bool _requiresPowerPluggedIn = false;
    int64_t _HTTPMaximumConnectionsPerHost = 6;
};
