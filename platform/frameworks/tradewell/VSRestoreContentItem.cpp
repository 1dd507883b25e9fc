/*
 * Describes one item to restore and builds the dictionary that asks the store for it. Two property
 * dictionaries, one for the download and one for its asset, hold all the state, and the typed
 * getters and setters are views on them. The four property accessors take the lock and everything
 * else goes through them. A caller can ask isEligibleForRestore for a reason before building the
 * request with copyRestoreDictionary, which makes only its own, looser check.
 */
#include "platform/frameworks/tradewell/VSRestoreContentItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"

OB_REGISTERS(VSRestoreContentItem);

namespace {

// Reads an identifier that may be stored as a number or as a string of digits: 42 and "42" both
// give 42. Signs, spaces and empty text give none.
std::optional<int64_t> integerOf(const OBValue& value) {
    if (value.isNumber()) return value.longLongValue();
    // At most 18 digits pass. The largest int64_t has 19, so std::stoll can't go out of range and
    // throw here.
    if (value.isString() && !value.string().empty() && value.string().find_first_not_of("0123456789") == std::string::npos &&
        value.string().size() < 19)
        return std::stoll(value.string());
    return std::nullopt;
}

// Setting null removes the key, so a cleared property looks the same as one never set.
void setOrRemove(OBDictionary& dictionary, std::string_view key, const OBValue& value) {
    if (value.isNull()) dictionary.erase(key);
    else dictionary.set(std::string(key), value);
}

// Download property to request key, for the values the request passes on as they are.
struct Copied {
    std::string_view property;
    std::string_view key;
};
// These go into the request untouched, whatever their kind. The item, account and purchaser
// identifiers are missing here because copyRestoreDictionary first reads them as integers.
constexpr Copied kCopiedProperties[] = {
    {VSDownloadPropertyKind, VSRestoreItemKeyKind},
    {VSDownloadPropertyBundleIdentifier, VSRestoreItemKeyBundleIdentifier},
    {VSDownloadPropertyStoreFrontIdentifier, VSRestoreItemKeyStoreFront},
    {VSDownloadPropertyStoreCollectionIdentifier, VSRestoreItemKeyCollectionIdentifier},
    {VSDownloadPropertyStoreSoftwareVersionIdentifier, VSRestoreItemKeySoftwareVersionIdentifier},
    {VSDownloadPropertyStoreTalevoIdentifier, VSRestoreItemKeyTalevoIdentifier},
    {VSDownloadPropertyPodcastEpisodeGUID, VSRestoreItemKeyPodcastEpisodeGUID},
    {VSDownloadPropertyStoreMatchStatus, VSRestoreItemKeyMatchStatus},
};

// There is no test for podcasts here: a podcast kind is known only if one of these five accepts
// it.
bool isKnownKind(std::string_view kind) {
    return VSDownloadKindIsSoftwareKind(kind) || VSDownloadKindIsMediaKind(kind) || VSDownloadKindIsEBookKind(kind) ||
           VSDownloadKindIsToneKind(kind) || VSDownloadKindIsThirdPartyKind(kind);
}

}  // namespace

// Holds the lock for this one change. A caller that sets several properties makes several separate
// changes.
void VSRestoreContentItem::setValue_forDownloadProperty(const OBValue& value, std::string_view property) {
    std::lock_guard guard(_lock);
    setOrRemove(_downloadProperties, property, value);
}

// Returns the value itself and not a reference into the dictionary, which another thread could
// change once the lock is released.
OBValue VSRestoreContentItem::valueForDownloadProperty(std::string_view property) const {
    std::lock_guard guard(_lock);
    return _downloadProperties[std::string(property)];
}

void VSRestoreContentItem::setValue_forAssetProperty(const OBValue& value, std::string_view property) {
    std::lock_guard guard(_lock);
    setOrRemove(_assetProperties, property, value);
}

OBValue VSRestoreContentItem::valueForAssetProperty(std::string_view property) const {
    std::lock_guard guard(_lock);
    return _assetProperties[std::string(property)];
}

std::string VSRestoreContentItem::downloadKind() const { return valueForDownloadProperty(VSDownloadPropertyKind).stringValue(); }

std::string VSRestoreContentItem::bundleIdentifier() const { return valueForDownloadProperty(VSDownloadPropertyBundleIdentifier).stringValue(); }

// 0 stands for no item: a missing value, unreadable text, zero and negative numbers all end up
// there.
uint64_t VSRestoreContentItem::storeItemIdentifier() const {
    std::optional<int64_t> item = integerOf(valueForDownloadProperty(VSDownloadPropertyStoreItemIdentifier));
    return item && *item > 0 ? uint64_t(*item) : 0;
}

std::string VSRestoreContentItem::storeFrontID() const { return valueForDownloadProperty(VSDownloadPropertyStoreFrontIdentifier).stringValue(); }

// An account of 0 counts as none, so after setStoreAccountID(0) this still returns nothing.
std::optional<int64_t> VSRestoreContentItem::storeAccountID() const {
    std::optional<int64_t> account = integerOf(valueForDownloadProperty(VSDownloadPropertyStoreAccountIdentifier));
    return account && *account != 0 ? account : std::nullopt;
}

void VSRestoreContentItem::setStoreAccountID(std::optional<int64_t> accountID) {
    setValue_forDownloadProperty(accountID ? OBValue(*accountID) : OBValue(), VSDownloadPropertyStoreAccountIdentifier);
}

std::string VSRestoreContentItem::storeAccountOrivaneID() const {
    return valueForDownloadProperty(VSDownloadPropertyStoreAccountOrivaneID).stringValue();
}

// An empty name removes the property instead of storing an empty string.
void VSRestoreContentItem::setStoreAccountOrivaneID(std::string name) {
    setValue_forDownloadProperty(name.empty() ? OBValue() : OBValue(std::move(name)), VSDownloadPropertyStoreAccountOrivaneID);
}

// Unlike storeAccountID, this passes a stored 0 on as a value.
std::optional<int64_t> VSRestoreContentItem::storeOriginalPurchaserAccountID() const {
    return integerOf(valueForDownloadProperty(VSDownloadPropertyStoreOriginalPurchaserAccountIdentifier));
}

void VSRestoreContentItem::setStoreOriginalPurchaserAccountID(std::optional<int64_t> accountID) {
    setValue_forDownloadProperty(accountID ? OBValue(*accountID) : OBValue(), VSDownloadPropertyStoreOriginalPurchaserAccountIdentifier);
}

std::string VSRestoreContentItem::podcastEpisodeGUID() const { return valueForDownloadProperty(VSDownloadPropertyPodcastEpisodeGUID).stringValue(); }

std::optional<int64_t> VSRestoreContentItem::cloudMatchStatus() const { return integerOf(valueForDownloadProperty(VSDownloadPropertyStoreMatchStatus)); }

// Reports the first reason that applies, in the order kind, item, bundle identifier. The kind
// comes first because the later checks depend on it. outError may be null and is left untouched
// when the item is eligible.
bool VSRestoreContentItem::isEligibleForRestore(Ref<OBError>* outError) const {
    std::string kind = downloadKind();
    const char* reason = nullptr;
    if (!isKnownKind(kind)) reason = "no known kind";
    else if (storeItemIdentifier() == 0 && !(VSDownloadKindIsPodcastKind(kind) && !podcastEpisodeGUID().empty())) reason = "no store item";
    else if (VSDownloadKindIsSoftwareKind(kind) && bundleIdentifier().empty()) reason = "no bundle identifier";
    if (!reason) return true;
    if (outError) *outError = VSError(VSErrorUnknown, std::string("Not restorable: ") + reason);
    return false;
}

// Takes no lock of its own, as each getter locks for its own read. Properties that are not set
// leave their key out of the result.
OBValue VSRestoreContentItem::copyRestoreDictionary() const {
    uint64_t item = storeItemIdentifier();
    // Null when nothing names the item. The kind is not looked at, so an episode GUID is enough
    // here for any kind, while isEligibleForRestore accepts it for podcasts alone.
    if (item == 0 && podcastEpisodeGUID().empty()) return OBValue();
    OBDictionary dictionary;
    // An item known only by its GUID gets no item key, and the GUID arrives through the copied
    // properties.
    if (item) dictionary.set(std::string(VSRestoreItemKeyItemIdentifier), OBValue(int64_t(item)));
    for (const Copied& copied : kCopiedProperties)
        if (OBValue value = valueForDownloadProperty(copied.property); !value.isNull()) dictionary.set(std::string(copied.key), value);
    // Written as an integer even if the property was text: "42" goes out as 42, and an account of
    // 0 is left out.
    if (std::optional<int64_t> account = storeAccountID()) dictionary.set(std::string(VSRestoreItemKeyAccountIdentifier), OBValue(*account));
    if (std::optional<int64_t> purchaser = storeOriginalPurchaserAccountID())
        dictionary.set(std::string(VSRestoreItemKeyPurchaserAccountIdentifier), OBValue(*purchaser));
    // Flavor and video dimensions come from the asset's properties; a value set as a download
    // property under the same name is not seen here.
    if (OBValue flavor = valueForAssetProperty(VSDownloadAssetPropertyStoreFlavor); !flavor.isNull())
        dictionary.set(std::string(VSRestoreItemKeyFlavor), flavor);
    if (OBValue dimensions = valueForAssetProperty(VSDownloadAssetPropertyVideoDimensions); !dimensions.isNull())
        dictionary.set(std::string(VSRestoreItemKeyVideoDimensions), dimensions);
    return OBValue(std::move(dictionary));
}

std::string VSRestoreContentItem::description() const {
    return "<VSRestoreContentItem item: " + std::to_string(storeItemIdentifier()) + " kind: " + downloadKind() + ">";
}

void VSRestoreContentItem::obRegister(OBRegistry& r) {
    r.def<VSRestoreContentItem, OBObject>("VSRestoreContentItem")
        .exposed("isEligibleForRestore:", &VSRestoreContentItem::isEligibleForRestore)
        .exposed("copyRestoreDictionary", &VSRestoreContentItem::copyRestoreDictionary);
}
