#include "RKServiceConfiguration.h"

#include "arkivo/cloud/RKURLConnection.h"
#include "arkivo/cloud/RKURLRequest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"

#include <cmath>

OB_REGISTERS(RKServiceConfiguration);

namespace {

Ref<OBError> fetchError(int64_t code, Ref<OBError> underlying, const OBURL* URL, const char* message) {
    OBDictionary info;
    info.set(std::string(OBLocalizedDescriptionKey), OBValue(message));
    if (underlying) info.set(std::string(OBUnderlyingErrorKey), OBValue(std::move(underlying)));
    if (URL) info.set(std::string(OBURLErrorKey), OBValue(URL->absoluteString()));
    return OBError::make(std::string(RKErrorDomain), code, std::move(info));
}

}  // namespace

Ref<OBURL> RKServiceConfigurationURL() {
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(RKServicePreferenceDomain));
    OBValue preference = defaults->objectForKey(RKServiceConfigurationURLPreferenceKey);
    std::string text = preference.isString() ? preference.string() : std::string(RKServiceBuiltInConfigurationURL);
    Ref<OBURL> URL = OBURL::URLWithString(text);
    if (!URL || !URL->scheme() || !URL->host())
        throw OBException(OBInternalInconsistencyException, obStringWithFormat("Invalid configuration URL: %@", text));
    return URL;
}

Ref<RKServiceConfiguration> RKServiceConfiguration::defaultConfiguration() { return adopt(new RKServiceConfiguration()); }

Ref<RKServiceConfiguration> RKServiceConfiguration::configurationWithPropertyList(std::optional<OBDictionary> plist) {
    Ref<RKServiceConfiguration> configuration = defaultConfiguration();
    configuration->_plist = std::move(plist);
    return configuration;
}

Ref<RKServiceConfiguration> RKServiceConfiguration::configurationWithURL_error(const Ref<OBURL>& URL, Ref<OBError>* error) {
    Ref<OBError> transport;
    std::optional<OBData> body = RKURLConnection::sendSyncRequest_properties_connection_response_error(
        RKURLRequest::requestWithURL(URL), nullptr, nullptr, nullptr, &transport);
    if (!body) {
        if (error) *error = fetchError(RKError::codeForOBError(transport.get()), transport, URL.get(), "Error getting configuration");
        return nullptr;
    }
    Ref<OBError> parse;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(*body, 0, nullptr, &parse);
    // Every answer looks its key up in a dictionary: another top level is no configuration.
    if (parse || !plist.isDictionary()) {
        if (error) *error = fetchError(RKErrorCodeGeneral, parse, URL.get(), "Error deserializing configuration");
        return nullptr;
    }
    return configurationWithPropertyList(plist.dictionary());
}

std::optional<std::vector<std::string>> RKServiceConfiguration::bundleIDsNotToBackUp() const {
    if (!_plist) return std::nullopt;
    const OBValue& value = (*_plist)["bundleIDsNotToBackUp"];
    if (!value.isArray()) return std::nullopt;
    std::vector<std::string> identifiers;
    for (const OBValue& each : value.array()) {
        if (!each.isString()) return std::nullopt;
        identifiers.push_back(each.string());
    }
    return identifiers;
}

std::set<std::string> RKServiceConfiguration::domainNamesNotToBackUp() const {
    std::set<std::string> names;
    if (auto identifiers = bundleIDsNotToBackUp())
        for (const std::string& identifier : *identifiers) names.insert(RKDomain::nameWithAppID(identifier));
    return names;
}

uint64_t RKServiceConfiguration::_positiveIntegerForKey_defaultValue(std::string_view key, uint64_t defaultValue) const {
    if (!_plist) return defaultValue;
    const OBValue& value = (*_plist)[key];
    if (value.isInteger()) {
        if (value.isUnsigned()) return value.unsignedLongLongValue() > 0 ? value.unsignedLongLongValue() : defaultValue;
        return value.longLongValue() > 0 ? uint64_t(value.longLongValue()) : defaultValue;
    }
    if (!value.isReal()) return defaultValue;
    double whole = std::trunc(value.doubleValue());
    // Also refuses NaN and infinities; 2^64 itself does not fit.
    if (!(whole >= 1 && whole < 18446744073709551616.0)) return defaultValue;
    return uint64_t(whole);
}

std::string RKServiceConfiguration::description() const {
    return obStringWithFormat("<%@: %@>", "RKServiceConfiguration", _plist ? OBValue(*_plist).description() : "(default)");
}

void RKServiceConfiguration::obRegister(OBRegistry& r) { r.def<RKServiceConfiguration, OBObject>("RKServiceConfiguration"); }
