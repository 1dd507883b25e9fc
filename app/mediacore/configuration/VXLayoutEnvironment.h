#pragma once
// What a configuration's context tells of the bars around it: the status bar's
// and the toolbar's heights in points. An adopter registers
// `.adopts("VXLayoutEnvironment")` and the two read-only properties.

#include <string_view>

inline constexpr std::string_view VXLayoutEnvironmentProtocolName = "VXLayoutEnvironment";

class VXLayoutEnvironment {
public:
    virtual ~VXLayoutEnvironment() = default;
    virtual double statusBarHeight() const = 0;
    virtual double toolbarHeight() const = 0;
};
