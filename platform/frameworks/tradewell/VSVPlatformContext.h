#pragma once
// Where the store platform's lookups go, read from a URL bag's dictionary:
// the unpersonalized lookup URL ("storeplatform-lookup-url-unpersonalized")
// and the storefront ("storefront") its requests name.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view VSVPlatformUnpersonalizedLookupURLKey = "storeplatform-lookup-url-unpersonalized";
// A lookup that needs the unpersonalized URL and the bag names none.
inline constexpr int64_t VSErrorNoUnpersonalizedLookupURL = 124;

class VSVPlatformContext : public OBObject {
public:
    static Ref<VSVPlatformContext> initWithBagDictionary(const OBDictionary& bag);

    // "" when the bag names no web address for it.
    const std::string& unpersonalizedLookupURLString() const noexcept { return _unpersonalizedLookupURLString; }
    const std::string& storeFrontIdentifier() const noexcept { return _storeFrontIdentifier; }

    static void obRegister(OBRegistry&);

private:
    VSVPlatformContext() = default;
    std::string _unpersonalizedLookupURLString;
    std::string _storeFrontIdentifier;
};
