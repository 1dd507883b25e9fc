/*
 * Builds the POST properties that purchase-history requests start from, taking the headers from
 * the account, the app bundle and the device. Version strings and the device identifier are worked
 * out on first use and kept in function statics, which C++ initialises once even when threads
 * race. Account and storefront are read again on each call, so an account change shows in the next
 * properties built.
 */
#include "app/library/Purchases/VSURLRequestProperties+FLVLAPAdditions.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"

namespace {

constexpr double kRequestTimeout = 90;

// Read once per process: the device does not change its identifier while it runs.
const std::string& deviceGUID() {
    static const std::string guid = VIDevice::currentDevice()->guid();
    return guid;
}

}  // namespace

const std::string& VLAPClientVersionString() {
    static const std::string version = obStringWithFormat("%d.%d", 3, 13);
    return version;
}

const std::string& VLAPPurchaseVersionString() {
    // An app with short version 2.0, for instance, gives "1.1/Folians-2.0".
    static const std::string version =
        obStringWithFormat("1.1/Folians-%@", OBBundle::mainBundle()->objectForInfoDictionaryKey("OBBundleShortVersionString").stringValue());
    return version;
}

Ref<VSURLRequestProperties> newForBookVLAPRequestURL_reason(const std::string& url, int64_t reason) {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(url);
    properties->setHTTPMethod("POST");
    properties->setMelodexStoreRequest(true);
    properties->setAllowedRetryCount(0);
    properties->setTimeoutInterval(kRequestTimeout);
    if (BCUserAccount::isUserSignedInToMelodex()) {
        // A signed-in user may still have no account number; the header is then left out rather
        // than sent as zero.
        if (auto account = BCUserAccount::storeAccountID())
            properties->setValue_forHTTPHeaderField(obStringWithFormat("%llu", (unsigned long long)*account),
                                                    std::string(VSHTTPHeaderStoreAccountIdentifier));
    }
    // Depends on the storefront alone, not on the sign-in check above; an empty one is left out.
    if (auto front = BCUserAccount::storeFrontIdentifier(); front && !front->empty())
        properties->setValue_forHTTPHeaderField(*front, std::string(VSHTTPHeaderStoreFront));
    properties->setValue_forHTTPHeaderField(VLAPClientVersionString(), std::string(FLVLAPClientVersionHeader));
    properties->setValue_forHTTPHeaderField(VLAPPurchaseVersionString(), std::string(FLVLAPPurchaseVersionHeader));
    properties->setValue_forHTTPHeaderField(std::to_string(reason), std::string(FLVLAPRequestReasonHeader));
    if (!deviceGUID().empty()) properties->setValue_forHTTPHeaderField(deviceGUID(), std::string(FLVLAPDeviceGUIDHeader));
    return properties;
}
