/*
 * Builds session settings objects and makes them reachable by name through the runtime registry.
 * Each factory starts from the defaults in the member initializers and changes only what sets its
 * kind apart, so a plain default has no identifier and both kind flags off. The kind has no public
 * setter: it is fixed at creation and passed on by the copy, while the other settings stay
 * changeable.
 */
#include "platform/net/OBURLSessionConfiguration.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(OBURLSessionConfiguration);

Ref<OBURLSessionConfiguration> OBURLSessionConfiguration::defaultSessionConfiguration() {
    return adopt(new OBURLSessionConfiguration());
}

Ref<OBURLSessionConfiguration> OBURLSessionConfiguration::ephemeralSessionConfiguration() {
    auto configuration = adopt(new OBURLSessionConfiguration());
    configuration->_ephemeral = true;
    return configuration;
}

Ref<OBURLSessionConfiguration> OBURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(std::string identifier) {
    auto configuration = adopt(new OBURLSessionConfiguration());
    // Having a value is what makes the configuration a background one, so even an empty identifier
    // counts.
    configuration->_identifier = std::move(identifier);
    return configuration;
}

Ref<OBURLSessionConfiguration> OBURLSessionConfiguration::AVBackgroundSessionConfigurationWithIdentifier(std::string identifier) {
    // Built on the background factory, so the result answers true to both isBackground() and
    // isAVAssetSession().
    auto configuration = backgroundSessionConfigurationWithIdentifier(std::move(identifier));
    configuration->_AVAssetSession = true;
    return configuration;
}

// Copies field by field into a fresh object, so later setter calls on either one leave the other
// alone. A new member must be added here too, or copies silently fall back to its default.
Ref<OBURLSessionConfiguration> OBURLSessionConfiguration::copy() const {
    auto c = adopt(new OBURLSessionConfiguration());
    c->_identifier = _identifier;
    c->_ephemeral = _ephemeral;
    c->_AVAssetSession = _AVAssetSession;
    c->_sessionSendsLaunchEvents = _sessionSendsLaunchEvents;
    c->_HTTPCookieAcceptPolicy = _HTTPCookieAcceptPolicy;
    c->_sourceApplicationBundleIdentifier = _sourceApplicationBundleIdentifier;
    c->_sourceApplicationSecondaryIdentifier = _sourceApplicationSecondaryIdentifier;
    c->_allowsRetryForBackgroundDataTasks = _allowsRetryForBackgroundDataTasks;
    c->_requestCachePolicy = _requestCachePolicy;
    c->_timeoutIntervalForRequest = _timeoutIntervalForRequest;
    c->_timeoutIntervalForResource = _timeoutIntervalForResource;
    c->_HTTPAdditionalHeaders = _HTTPAdditionalHeaders;
    c->_HTTPShouldSetCookies = _HTTPShouldSetCookies;
    c->_HTTPShouldUsePipelining = _HTTPShouldUsePipelining;
    c->_allowsCellularAccess = _allowsCellularAccess;
    c->_discretionary = _discretionary;
    c->_requiresPowerPluggedIn = _requiresPowerPluggedIn;
    // Assigned without the setter's lower bound, which the source already went through: a count
    // set to 0 was stored as 1 and is copied as 1.
    c->_HTTPMaximumConnectionsPerHost = _HTTPMaximumConnectionsPerHost;
    return c;
}

void OBURLSessionConfiguration::obRegister(OBRegistry& r) {
    // Of the settings, just the two time-outs can be changed by name; the cookie and discretionary
    // flags are exposed for reading alone.
    r.def<OBURLSessionConfiguration, OBObject>("OBURLSessionConfiguration")
        .classMethod("defaultSessionConfiguration", &OBURLSessionConfiguration::defaultSessionConfiguration)
        .classMethod("ephemeralSessionConfiguration", &OBURLSessionConfiguration::ephemeralSessionConfiguration)
        .classMethod("backgroundSessionConfigurationWithIdentifier:", &OBURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier)
        .classMethod("AVBackgroundSessionConfigurationWithIdentifier:", &OBURLSessionConfiguration::AVBackgroundSessionConfigurationWithIdentifier)
        .exposed("copy", &OBURLSessionConfiguration::copy)
        .exposed("timeoutIntervalForRequest", &OBURLSessionConfiguration::timeoutIntervalForRequest)
        .exposed("setTimeoutIntervalForRequest:", &OBURLSessionConfiguration::setTimeoutIntervalForRequest)
        .exposed("timeoutIntervalForResource", &OBURLSessionConfiguration::timeoutIntervalForResource)
        .exposed("setTimeoutIntervalForResource:", &OBURLSessionConfiguration::setTimeoutIntervalForResource)
        .exposed("HTTPShouldSetCookies", &OBURLSessionConfiguration::HTTPShouldSetCookies)
        .exposed("isDiscretionary", &OBURLSessionConfiguration::isDiscretionary)
        .factory({});
}
