#pragma once
// The store's facts of the applications on the device, for given bundle
// identifiers, for given store item identifiers (which win when both are
// given), or for every installed application. It never fails: identifiers that
// match nothing are left out.

#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSSoftwareLibraryItem.h"

#include <mutex>
#include <vector>

class OBRegistry;
class VISoftwareMap;


class SoftwareLibraryLookupOperation : public VIOperation {
public:
    static Ref<SoftwareLibraryLookupOperation> initWithBundleIdentifiers(const OBArray& bundleIdentifiers);
    static Ref<SoftwareLibraryLookupOperation> initWithItemIdentifiers(const OBArray& itemIdentifiers);
    const OBArray& bundleIdentifiers() const noexcept { return _bundleIDs; }
    const OBArray& itemIdentifiers() const noexcept { return _itemIDs; }
    std::vector<Ref<VSSoftwareLibraryItem>> softwareLibraryItems() const;

    // An item of an installed application of the map: from its metadata, or an empty one for a
    // removed system application; none otherwise.
    static Ref<VSSoftwareLibraryItem> _newSoftwareLibraryItemWithApplication(const OBValue& application);
    // The installed application's facts on the item: its flags (launch-prohibited when asked), bundle identifier
    // and version, account and family identifiers.
    static void setApplicationFacts(VSSoftwareLibraryItem* item, const OBValue& application, bool withLaunchProhibited);
    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    SoftwareLibraryLookupOperation() = default;
    void _loadFromBundleIdentifiers(const VISoftwareMap* map);
    void _loadFromItemIdentifiers(const VISoftwareMap* map);
    void setItems(std::vector<Ref<VSSoftwareLibraryItem>> items);

    OBArray _bundleIDs;
    OBArray _itemIDs;
    mutable std::mutex _lock;
    std::vector<Ref<VSSoftwareLibraryItem>> _softwareLibraryItems;
};
