/*
 * Holds a download size limit for each network type in a map, where a type without an entry has no
 * limit.
 */
#include "platform/frameworks/tradewell/VSNetworkConstraints.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

#include <string>

OB_REGISTERS(VSNetworkConstraints);

namespace {

// Cellular keys are counted from the type's number: type 1 gives "2G", type 4 gives "5G".
std::string storeKeyForNetworkType(int64_t type) {
    return type == VSNetworkTypeWiFi ? "WiFi" : std::to_string(type + 1) + "G";
}

}  // namespace

void VSNetworkTypeApplyBlock(const std::function<void(int64_t networkType)>& block) {
    // Relies on the cellular types being consecutive numbers; WiFi stands apart and comes last.
    for (int64_t type = VSNetworkType2G; type <= VSNetworkType9G; ++type) block(type);
    block(VSNetworkTypeWiFi);
}

int64_t VSNetworkConstraints::sizeLimitForNetworkType(int64_t networkType) const {
    auto it = _sizeLimits.find(networkType);
    return it == _sizeLimits.end() ? VSDownloadSizeLimitNone : it->second;
}

void VSNetworkConstraints::setSizeLimit_forNetworkType(int64_t limit, int64_t networkType) { _sizeLimits[networkType] = limit; }

void VSNetworkConstraints::disableCellularNetworkTypes() {
    // Replaces any cellular limits set before and leaves the WiFi entry as it was.
    for (int64_t type = VSNetworkType2G; type <= VSNetworkType9G; ++type) _sizeLimits[type] = VSDownloadSizeLimitDisabled;
}

void VSNetworkConstraints::setSizeLimitsWithStoreConstraintDictionary(const OBDictionary& constraints) {
    VSNetworkTypeApplyBlock([&](int64_t type) {
        const OBValue& limit = constraints[storeKeyForNetworkType(type)];
        // A key that is missing or not a number keeps the type's earlier limit, so the dictionary
        // is merged in.
        if (limit.isNumber()) _sizeLimits[type] = limit.longLongValue();
    });
}

void VSNetworkConstraints::obRegister(OBRegistry& r) { r.def<VSNetworkConstraints, OBObject>("VSNetworkConstraints"); }
