#pragma once
// The string form of a URL bag type, as stored beside a client that keeps its
// purchases: 0 production, 1 sandbox.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view VSURLBagTypeProductionString = "VSURLBagTypeProduction";
inline constexpr std::string_view VSURLBagTypeSandboxString = "VSURLBagTypeSandbox";
// The bag types a client's purchases are made through.
inline constexpr int64_t VSURLBagTypes[] = {0, 1};

std::string VSGetStringForURLBagType(int64_t type);
// Production for any other text.
int64_t VSURLBagTypeForString(std::string_view text);
// The store preference that holds the bag's address for the type: "URLBagURL" for production,
// "URLBagURL-<type>" for the others.
std::string VSURLBagURLPreferenceKeyForBagType(int64_t type);
