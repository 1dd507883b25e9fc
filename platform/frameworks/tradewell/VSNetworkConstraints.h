#pragma once
// Download-size limits by network type, as the store sends them with an item
// ({"2G": bytes, …, "9G": bytes, "WiFi": bytes}); a type without a limit
// allows any size.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <map>

class OBRegistry;

// Calls the block with every network type: 1 to 8 (the cellular generations), then Wi-Fi.
void VSNetworkTypeApplyBlock(const std::function<void(int64_t networkType)>& block);

class VSNetworkConstraints : public OBObject {
public:
    static Ref<VSNetworkConstraints> make() { return adopt(new VSNetworkConstraints()); }

    int64_t sizeLimitForNetworkType(int64_t networkType) const;
    void setSizeLimit_forNetworkType(int64_t limit, int64_t networkType);
    // Every cellular type disabled.
    void disableCellularNetworkTypes();
    void setSizeLimitsWithStoreConstraintDictionary(const OBDictionary& constraints);
    const std::map<int64_t, int64_t>& sizeLimits() const noexcept { return _sizeLimits; }

    static void obRegister(OBRegistry&);

private:
    VSNetworkConstraints() = default;
    std::map<int64_t, int64_t> _sizeLimits;
};
