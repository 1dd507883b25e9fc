/*
 * Maps bag types to stored names and preference keys; type 7 would give the production name but
 * the key "URLBagURL-7".
 */
#include "platform/frameworks/tradewell/VSURLBagType.h"

std::string VSGetStringForURLBagType(int64_t type) {
    return std::string(type == 1 ? VSURLBagTypeSandboxString : VSURLBagTypeProductionString);
}

int64_t VSURLBagTypeForString(std::string_view text) { return text == VSURLBagTypeSandboxString ? 1 : 0; }

std::string VSURLBagURLPreferenceKeyForBagType(int64_t type) { return type == 0 ? "URLBagURL" : "URLBagURL-" + std::to_string(type); }
