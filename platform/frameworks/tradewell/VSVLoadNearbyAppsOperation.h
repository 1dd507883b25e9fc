#pragma once
// The store's applications near a place: a GET of the "nearby-apps" base URL
// with "latitude" and "longitude" and, when given, the point of interest and
// its provider ("poiId", "poiProviderId", "poiProviderUrl"). It answers like
// the platform's lookups: a lookup response from the JSON dictionary, once, to
// the response block.

#include "platform/frameworks/tradewell/VSVPlatformRequestOperation.h"

#include <utility>

class OBRegistry;

class VSVLoadNearbyAppsOperation : public VSVPlatformRequestOperation {
public:
    static Ref<VSVLoadNearbyAppsOperation> initWithBaseURL_location(std::string baseURL, std::pair<double, double> location);

    void setPointOfInterestIdentifier(const OBValue& identifier);
    void setPointOfInterestProviderIdentifier(const OBValue& identifier);
    void setPointOfInterestProviderURLString(const OBValue& url);

    static void obRegister(OBRegistry&);

protected:
    std::optional<std::string> baseURLString() const override;

private:
    VSVLoadNearbyAppsOperation(std::string baseURL, std::pair<double, double> location);
    void setOptionalParameter(const OBValue& value, const char* name);

    const std::string _baseURL;
};
