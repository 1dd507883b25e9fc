#pragma once
// A view controller that publishes its configurations, so that the controllers
// below it can find them (`vx_ancestorConfigurationConformingToProtocol`). An
// adopter registers `.adopts("VXConfigurationHosting")` and its "configurations".

#include "platform/core/OBObject.h"

#include <string_view>
#include <vector>

class VXConfiguration;

inline constexpr std::string_view VXConfigurationHostingProtocolName = "VXConfigurationHosting";

class VXConfigurationHosting {
public:
    virtual ~VXConfigurationHosting() = default;
    virtual std::vector<Ref<VXConfiguration>> configurations() const = 0;
};
