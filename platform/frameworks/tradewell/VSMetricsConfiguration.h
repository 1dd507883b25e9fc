#pragma once
// What the store's URL bag says of metrics (its "metrics" dictionary): where
// events are reported ("metricsUrl", web addresses only) and whether recording
// is off ("disabled").

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

// The URL bag's key of the metrics dictionary.
inline constexpr std::string_view VSMetricsURLBagKey = "metrics";

class VSMetricsConfiguration : public OBObject {
public:
    static Ref<VSMetricsConfiguration> initWithGlobalConfiguration(OBDictionary configuration);

    const OBDictionary& globalConfiguration() const noexcept { return _configuration; }
    // "" when the dictionary names no http or https address.
    std::string reportingURL() const;
    bool isDisabled() const { return _configuration["disabled"].boolValue(); }

    static void obRegister(OBRegistry&);

private:
    explicit VSMetricsConfiguration(OBDictionary configuration) : _configuration(std::move(configuration)) {}
    OBDictionary _configuration;
};
