#include "platform/frameworks/tradewell/VSPurchase.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSTonePurchase.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include <algorithm>
#include <random>

OB_REGISTERS(VSPurchase);

namespace {
// Identifiers are picked by the client and must not collide with another client's.
int64_t freshIdentifier() {
    static std::mutex lock;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard guard(lock);
    return int64_t(generator() >> 2) + 1;
}
constexpr std::string_view kBuyAttributeNames[] = {
    "requiredDeviceCapabilities", "gratisIdentifiers", "isGratisSoftwareClaim", "usesLocalRedownloadParametersIfPossible",
    "placeholderDownloadIdentifier", "displaysOnLockScreen", "enabledServiceType", "filteredAssetTypes", "requestProperties",
    "createsJobs"};
}  // namespace

Ref<VSPurchase> VSPurchase::initWithBuyParameters(std::string buyParameters) {
    Ref<VSPurchase> purchase = adopt(new VSPurchase());
    purchase->assignFreshIdentifier(std::move(buyParameters));
    return purchase;
}

void VSPurchase::assignFreshIdentifier(std::string buyParameters) {
    _uniqueIdentifier = freshIdentifier();
    _buyParameters = std::move(buyParameters);
}

Ref<VSPurchase> VSPurchase::newPurchaseWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary() || !encoding["uniqueIdentifier"].isInteger()) return nullptr;
    const OBValue& kind = encoding[VSPurchaseClassKey];
    bool tone = kind.isString() && kind.string() == "VSTonePurchase";
    Ref<VSPurchase> purchase = tone ? Ref<VSPurchase>(VSTonePurchase::make()) : adopt(new VSPurchase());
    purchase->_uniqueIdentifier = encoding["uniqueIdentifier"].longLongValue();
    if (encoding["buyParameters"].isString()) purchase->_buyParameters = encoding["buyParameters"].string();
    purchase->_backgroundPurchase = encoding["isBackgroundPurchase"].boolValue();
    purchase->_accountIdentifier = encoding["accountIdentifier"].longLongValue();
    if (encoding["downloadProperties"].isDictionary()) purchase->_downloadProperties = encoding["downloadProperties"].dictionary();
    if (encoding["createsDownloads"].isBool()) purchase->_createsDownloads = encoding["createsDownloads"].boolValue();
    if (encoding["affiliateIdentifier"].isString()) purchase->_affiliateIdentifier = encoding["affiliateIdentifier"].string();
    purchase->_playbackRequest = encoding["isPlaybackRequest"].boolValue();
    purchase->_preauthenticated = encoding["isPreauthenticated"].boolValue();
    purchase->_ignoresForcedPasswordRestriction = encoding["ignoresForcedPasswordRestriction"].boolValue();
    const OBValue& size = encoding["expectedDownloadFileSize"];
    if (size.isNumber()) purchase->_expectedDownloadFileSize = size.longLongValue() < 0 ? UINT64_MAX : uint64_t(size.longLongValue());
    for (std::string_view name : kBuyAttributeNames)
        if (!encoding[name].isNull()) purchase->_buyAttributes.set(std::string(name), encoding[name]);
    if (tone) static_cast<VSTonePurchase*>(purchase.get())->takeToneValuesFromWyreEncoding(encoding);
    return purchase;
}

Ref<VSPurchase> VSPurchase::newPurchaseWithDatabaseEncoding(const OBData& data) {
    if (data.empty()) return nullptr;
    Ref<OBError> error;
    OBValue encoding = OBKeyedUnarchiver::unarchiveTopLevelObjectWithData_error(data, &error);
    Ref<VSPurchase> purchase = newPurchaseWithWyreEncoding(encoding);
    if (purchase) purchase->_batchIdentifier = encoding["batchIdentifier"].longLongValue();
    return purchase;
}

OBData VSPurchase::databaseEncoding() const {
    OBValue encoding = copyWyreEncoding();
    OBDictionary stored = encoding.dictionary();
    stored.set("batchIdentifier", _batchIdentifier);
    auto data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(stored), false, nullptr);
    return data ? *data : OBData();
}

OBValue VSPurchase::valueForDownloadProperty(std::string_view key) const {
    return _downloadProperties[key];
}

void VSPurchase::setValue_forDownloadProperty(OBValue value, std::string_view key) {
    VSCodingSetPropertyValue(_downloadProperties, key, std::move(value));
}

OBValue VSPurchase::copyWyreEncoding() const {
    OBDictionary encoding{{"uniqueIdentifier", _uniqueIdentifier}, {"buyParameters", _buyParameters}, {"isBackgroundPurchase", _backgroundPurchase}};
    if (_accountIdentifier) encoding.set("accountIdentifier", _accountIdentifier);
    if (!_downloadProperties.empty()) encoding.set("downloadProperties", _downloadProperties);
    encoding.set("createsDownloads", _createsDownloads);
    // Only what is set, so a purchase that uses none of them reads as before.
    if (!_affiliateIdentifier.empty()) encoding.set("affiliateIdentifier", _affiliateIdentifier);
    if (_playbackRequest) encoding.set("isPlaybackRequest", true);
    if (_preauthenticated) encoding.set("isPreauthenticated", true);
    if (_ignoresForcedPasswordRestriction) encoding.set("ignoresForcedPasswordRestriction", true);
    if (_expectedDownloadFileSize) encoding.set("expectedDownloadFileSize", int64_t(std::min<uint64_t>(_expectedDownloadFileSize, INT64_MAX)));
    for (const auto& [name, value] : _buyAttributes) encoding.set(name, value);
    return OBValue(encoding);
}

OBArray VSPurchase::gratisIdentifiers() const {
    OBValue value = _buyAttributes["gratisIdentifiers"];
    return value.isArray() ? value.array() : OBArray();
}

OBArray VSPurchase::filteredAssetTypes() const {
    OBValue value = _buyAttributes["filteredAssetTypes"];
    return value.isArray() ? value.array() : OBArray();
}

Ref<VSURLRequestProperties> VSPurchase::requestProperties() const {
    OBValue value = _buyAttributes["requestProperties"];
    return value.isNull() ? nullptr : VSURLRequestProperties::initWithWyreEncoding(value);
}

void VSPurchase::setValue_forBuyAttribute(OBValue value, std::string_view name) {
    if (std::find(std::begin(kBuyAttributeNames), std::end(kBuyAttributeNames), name) == std::end(kBuyAttributeNames)) return;
    VSCodingSetPropertyValue(_buyAttributes, name, std::move(value));
}

void VSPurchase::obRegister(OBRegistry& r) {
    r.def<VSPurchase, OBObject>("VSPurchase")
        .exposed("uniqueIdentifier", &VSPurchase::uniqueIdentifier)
        .exposed("buyParameters", &VSPurchase::buyParameters)
        .exposed("batchIdentifier", &VSPurchase::batchIdentifier)
        .exposed("createsDownloads", &VSPurchase::createsDownloads)
        .exposed("affiliateIdentifier", &VSPurchase::affiliateIdentifier)
        .exposed("isPlaybackRequest", &VSPurchase::isPlaybackRequest)
        .exposed("isPreauthenticated", &VSPurchase::isPreauthenticated)
        .exposed("ignoresForcedPasswordRestriction", &VSPurchase::ignoresForcedPasswordRestriction);
}
