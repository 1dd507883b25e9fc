#include "vendord/installs/updates/SoftwareLibraryLookupOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/tradewell/VSSoftwareLibraryItem.h"

OB_REGISTERS(SoftwareLibraryLookupOperation);

namespace {
constexpr int64_t kSystemApplicationType = 1;
constexpr int64_t kRemovedSystemApplication = 2;

}  // namespace

void SoftwareLibraryLookupOperation::setApplicationFacts(VSSoftwareLibraryItem* item, const OBValue& application, bool withLaunchProhibited) {
    item->setBeta(application["isBeta"].boolValue());
    item->setPlaceholder(application["isPlaceholder"].boolValue());
    item->setProfileValidated(application["profileValidated"].boolValue());
    if (withLaunchProhibited) item->setLaunchProhibited(application["isLaunchProhibited"].boolValue());
    item->_setValue_forProperty(application["bundleIdentifier"], VSSoftwareLibraryItemBundleIdentifier);
    item->_setValue_forProperty(application["bundleVersion"], VSSoftwareLibraryItemBundleVersion);
    item->_setValue_forProperty(application["accountDSID"], VSSoftwareLibraryItemPropertyMelodexAccountIdentifier);
    item->_setValue_forProperty(application["familyAccountIdentifier"], VSSoftwareLibraryItemPropertyFamilyAccountIdentifier);
    // The store's installed version, as the installer kept it.
    item->_setValue_forProperty(application["versionIdentifier"], VSSoftwareLibraryItemPropertyMelodexVersionIdentifier);
}

Ref<SoftwareLibraryLookupOperation> SoftwareLibraryLookupOperation::initWithBundleIdentifiers(const OBArray& bundleIdentifiers) {
    Ref<SoftwareLibraryLookupOperation> operation = adopt(new SoftwareLibraryLookupOperation());
    operation->_bundleIDs = bundleIdentifiers;
    return operation;
}

Ref<SoftwareLibraryLookupOperation> SoftwareLibraryLookupOperation::initWithItemIdentifiers(const OBArray& itemIdentifiers) {
    Ref<SoftwareLibraryLookupOperation> operation = adopt(new SoftwareLibraryLookupOperation());
    operation->_itemIDs = itemIdentifiers;
    return operation;
}

std::vector<Ref<VSSoftwareLibraryItem>> SoftwareLibraryLookupOperation::softwareLibraryItems() const {
    std::lock_guard guard(_lock);
    return _softwareLibraryItems;
}

void SoftwareLibraryLookupOperation::setItems(std::vector<Ref<VSSoftwareLibraryItem>> items) {
    std::lock_guard guard(_lock);
    _softwareLibraryItems = std::move(items);
}

Ref<VSSoftwareLibraryItem> SoftwareLibraryLookupOperation::_newSoftwareLibraryItemWithApplication(const OBValue& application) {
    Ref<VSSoftwareLibraryItem> item;
    if (auto metadata = VISoftwareMap::melodexMetadataForApplication(application)) {
        item = VSSoftwareLibraryItem::_initWithMelodexMetadata(*metadata);
    } else if (application["removableStatus"].longLongValue() & kRemovedSystemApplication) {
        item = VSSoftwareLibraryItem::init();
        item->_setValue_forProperty(application["itemIdentifier"], VSSoftwareLibraryItemPropertyMelodexItemIdentifier);
    }
    if (item) setApplicationFacts(item.get(), application, true);
    return item;
}

void SoftwareLibraryLookupOperation::_loadFromBundleIdentifiers(const VISoftwareMap* map) {
    std::vector<Ref<VSSoftwareLibraryItem>> items;
    if (_bundleIDs.empty()) {
        for (const OBValue& application : map->applications())
            if (Ref<VSSoftwareLibraryItem> item = _newSoftwareLibraryItemWithApplication(application)) items.push_back(std::move(item));
        return setItems(std::move(items));
    }
    for (const OBValue& identifier : _bundleIDs) {
        if (!identifier.isString()) continue;
        OBValue application = map->applicationForBundleIdentifier(identifier.string());
        if (Ref<VSSoftwareLibraryItem> item = application.isNull() ? nullptr : _newSoftwareLibraryItemWithApplication(application)) {
            items.push_back(std::move(item));
            continue;
        }
        // The map lists system applications too: one that gave no item is named by its facts alone.
        if (identifier.string().rfind("com.orivane", 0) != 0) continue;
        OBValue system = map->applicationForBundleIdentifier_applicationType(identifier.string(), kSystemApplicationType);
        if (system.isNull()) continue;
        Ref<VSSoftwareLibraryItem> item = VSSoftwareLibraryItem::init();
        item->setPlaceholder(system["isPlaceholder"].boolValue());
        item->_setValue_forProperty(system["bundleIdentifier"], VSSoftwareLibraryItemBundleIdentifier);
        item->_setValue_forProperty(system["bundleVersion"], VSSoftwareLibraryItemBundleVersion);
        items.push_back(std::move(item));
    }
    setItems(std::move(items));
}

void SoftwareLibraryLookupOperation::_loadFromItemIdentifiers(const VISoftwareMap* map) {
    std::vector<Ref<VSSoftwareLibraryItem>> items;
    for (const OBValue& identifier : _itemIDs) {
        if (!identifier.isNumber() || identifier.longLongValue() <= 0) continue;
        OBValue application = map->applicationForItemIdentifier(uint64_t(identifier.longLongValue()));
        if (application.isNull()) continue;
        if (Ref<VSSoftwareLibraryItem> item = _newSoftwareLibraryItemWithApplication(application)) items.push_back(std::move(item));
    }
    setItems(std::move(items));
}

void SoftwareLibraryLookupOperation::run() {
    Ref<VISoftwareMap> map = VISoftwareMap::loadedMap();
    if (!_itemIDs.empty()) _loadFromItemIdentifiers(map.get());
    else _loadFromBundleIdentifiers(map.get());
    setSuccess(true);
}

void SoftwareLibraryLookupOperation::obRegister(OBRegistry& r) {
    using L = SoftwareLibraryLookupOperation;
    r.def<L, VIOperation>("SoftwareLibraryLookupOperation")
        .classMethod("initWithBundleIdentifiers:", &L::initWithBundleIdentifiers)
        .classMethod("initWithItemIdentifiers:", &L::initWithItemIdentifiers)
        .exposed("bundleIdentifiers", &L::bundleIdentifiers)
        .exposed("itemIdentifiers", &L::itemIdentifiers);
}
