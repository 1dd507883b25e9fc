#include "platform/frameworks/storefw/VIClientIdentifier.h"

std::string VIClientIdentifierForBundleIdentifier(std::string_view bundleIdentifier) {
    size_t dot = bundleIdentifier.rfind('.');
    return std::string(dot == std::string_view::npos ? bundleIdentifier : bundleIdentifier.substr(dot + 1));
}
