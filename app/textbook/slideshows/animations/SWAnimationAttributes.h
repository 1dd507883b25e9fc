/*
 * Shares the attribute names as compile-time constants, so that code storing a setting and code
 * reading it back use the same text; they are string views, with no string built at start-up.
 */
#pragma once
// The keys of build and transition attribute dictionaries; each key's text is its name.

#include <string_view>

inline constexpr std::string_view SWTransitionAttributesDirection = "SWTransitionAttributesDirection";
inline constexpr std::string_view SWTransitionAttributesDuration = "SWTransitionAttributesDuration";
inline constexpr std::string_view SWBuildAttributesDirection = "SWBuildAttributesDirection";
inline constexpr std::string_view SWBuildAttributesDuration = "SWBuildAttributesDuration";
inline constexpr std::string_view SWBuildCustomAttributesTextDelivery = "SWBuildCustomAttributesTextDelivery";
// SWAnimatedBuild reads this as a number, 0 if absent.
inline constexpr std::string_view SWBuildCustomAttributesDeliveryOption = "SWBuildCustomAttributesDeliveryOption";
inline constexpr std::string_view SWBuildCustomAttributesBounce = "SWBuildCustomAttributesBounce";
