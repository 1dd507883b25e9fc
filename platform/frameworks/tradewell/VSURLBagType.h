#pragma once
// The string form of a URL bag type, as stored beside a client that keeps its
// purchases: 0 production, 1 sandbox.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view VSURLBagTypeProductionString = "VSURLBagTypeProduction";
inline constexpr std::string_view VSURLBagTypeSandboxString = "VSURLBagTypeSandbox";

std::string VSGetStringForURLBagType(int64_t type);
// Production for any other text.
int64_t VSURLBagTypeForString(std::string_view text);
