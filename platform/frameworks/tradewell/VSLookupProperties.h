#pragma once
// What a store lookup asks for: its request parameters (names below), an
// optional location, an optional time-out and the key profile. Travels as
// {"requestParameters", "latitude", "longitude", "timeoutInterval", "keyProfile"}.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class OBRegistry;

inline constexpr std::string_view VSLookupParameterItemIdentifiers = "id";
inline constexpr std::string_view VSLookupParameterCaller = "caller";
inline constexpr std::string_view VSLookupParameterKeyProfile = "p";
inline constexpr std::string_view VSLookupParameterProtocolVersion = "version";
inline constexpr std::string_view VSLookupParameterPointOfInterestIdentifier = "poiId";
inline constexpr std::string_view VSLookupParameterPointOfInterestProviderIdentifier = "poiProviderId";
inline constexpr std::string_view VSLookupParameterPointOfInterestProviderURLString = "poiProviderUrl";

class VSLookupProperties : public OBObject {
public:
    static Ref<VSLookupProperties> make();
    // Null for anything but a dictionary.
    static Ref<VSLookupProperties> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const;
    Ref<VSLookupProperties> copy() const;

    OBDictionary copyRequestParameters() const { return _requestParameters; }
    OBValue valueForRequestParameter(std::string_view name) const;
    void setValue_forRequestParameter(OBValue value, std::string_view name);
    // Latitude and longitude.
    const std::optional<std::pair<double, double>>& location() const noexcept { return _location; }
    void setLocation(std::optional<std::pair<double, double>> location) { _location = location; }
    const std::optional<double>& timeoutInterval() const noexcept { return _timeoutInterval; }
    void setTimeoutInterval(std::optional<double> seconds) { _timeoutInterval = seconds; }
    std::string keyProfile() const;
    void setKeyProfile(std::string profile) { setValue_forRequestParameter(OBValue(std::move(profile)), VSLookupParameterKeyProfile); }

    static void obRegister(OBRegistry&);

private:
    VSLookupProperties() = default;
    OBDictionary _requestParameters;
    std::optional<std::pair<double, double>> _location;
    std::optional<double> _timeoutInterval;
};
