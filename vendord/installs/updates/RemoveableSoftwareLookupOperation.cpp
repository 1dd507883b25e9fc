#include "vendord/installs/updates/RemoveableSoftwareLookupOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/tradewell/VSSoftwareLibraryItem.h"
#include "vendord/installs/updates/SoftwareLibraryLookupOperation.h"

OB_REGISTERS(RemoveableSoftwareLookupOperation);

std::vector<Ref<VSSoftwareLibraryItem>> RemoveableSoftwareLookupOperation::softwareLibraryItems() const {
    std::lock_guard guard(_itemsLock);
    return _softwareLibraryItems;
}

void RemoveableSoftwareLookupOperation::setSoftwareLibraryItems(std::vector<Ref<VSSoftwareLibraryItem>> items) {
    std::lock_guard guard(_itemsLock);
    _softwareLibraryItems = std::move(items);
}

void RemoveableSoftwareLookupOperation::run() {
    std::vector<Ref<VSSoftwareLibraryItem>> items;
    VISoftwareMap::loadedMap()->removableSystemApplicationsWithCompletionBlock([&](const OBArray& applications) {
        for (const OBValue& application : applications) {
            // No metadata file is read for these.
            Ref<VSSoftwareLibraryItem> item = VSSoftwareLibraryItem::init();
            item->_setValue_forProperty(application["itemIdentifier"], VSSoftwareLibraryItemPropertyMelodexItemIdentifier);
            SoftwareLibraryLookupOperation::setApplicationFacts(item.get(), application, false);
            items.push_back(std::move(item));
        }
    });
    setSoftwareLibraryItems(std::move(items));
    setSuccess(true);
}

void RemoveableSoftwareLookupOperation::obRegister(OBRegistry& r) {
    r.def<RemoveableSoftwareLookupOperation, VIOperation>("RemoveableSoftwareLookupOperation");
}
