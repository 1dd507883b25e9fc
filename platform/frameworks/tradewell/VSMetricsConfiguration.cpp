#include "platform/frameworks/tradewell/VSMetricsConfiguration.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSMetricsConfiguration);

Ref<VSMetricsConfiguration> VSMetricsConfiguration::initWithGlobalConfiguration(OBDictionary configuration) {
    return adopt(new VSMetricsConfiguration(std::move(configuration)));
}

std::string VSMetricsConfiguration::reportingURL() const {
    std::string url = _configuration["metricsUrl"].isString() ? _configuration["metricsUrl"].string() : std::string();
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 ? url : std::string();
}

void VSMetricsConfiguration::obRegister(OBRegistry& r) {
    r.def<VSMetricsConfiguration, OBObject>("VSMetricsConfiguration");
}
