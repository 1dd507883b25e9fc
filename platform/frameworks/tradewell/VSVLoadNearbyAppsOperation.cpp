#include "platform/frameworks/tradewell/VSVLoadNearbyAppsOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSLookupProperties.h"
#include "platform/frameworks/tradewell/VSVPlatformContext.h"

#include <cstdio>

OB_REGISTERS(VSVLoadNearbyAppsOperation);

namespace {

// Degrees to the precision a place needs, never in an exponent form.
std::string degrees(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

}  // namespace

VSVLoadNearbyAppsOperation::VSVLoadNearbyAppsOperation(std::string baseURL, std::pair<double, double> location)
    : VSVPlatformRequestOperation(nullptr), _baseURL(std::move(baseURL)) {
    setValue_forRequestParameter(OBValue(degrees(location.first)), "latitude");
    setValue_forRequestParameter(OBValue(degrees(location.second)), "longitude");
}

Ref<VSVLoadNearbyAppsOperation> VSVLoadNearbyAppsOperation::initWithBaseURL_location(std::string baseURL,
                                                                                 std::pair<double, double> location) {
    return adopt(new VSVLoadNearbyAppsOperation(std::move(baseURL), location));
}

void VSVLoadNearbyAppsOperation::setOptionalParameter(const OBValue& value, const char* name) {
    if (value.isString() || value.isNumber()) setValue_forRequestParameter(value, name);
}

void VSVLoadNearbyAppsOperation::setPointOfInterestIdentifier(const OBValue& identifier) {
    setOptionalParameter(identifier, VSLookupParameterPointOfInterestIdentifier.data());
}

void VSVLoadNearbyAppsOperation::setPointOfInterestProviderIdentifier(const OBValue& identifier) {
    setOptionalParameter(identifier, VSLookupParameterPointOfInterestProviderIdentifier.data());
}

void VSVLoadNearbyAppsOperation::setPointOfInterestProviderURLString(const OBValue& url) {
    setOptionalParameter(url, VSLookupParameterPointOfInterestProviderURLString.data());
}

std::optional<std::string> VSVLoadNearbyAppsOperation::baseURLString() const {
    if (_baseURL.empty()) return std::nullopt;
    return _baseURL;
}

void VSVLoadNearbyAppsOperation::obRegister(OBRegistry& r) {
    r.def<VSVLoadNearbyAppsOperation, VSVPlatformRequestOperation>("VSVLoadNearbyAppsOperation");
}
