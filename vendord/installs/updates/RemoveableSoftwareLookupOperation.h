#pragma once
// The store's facts of the system applications that may be removed.

#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSSoftwareLibraryItem.h"

#include <mutex>
#include <vector>

class OBRegistry;


class RemoveableSoftwareLookupOperation : public VIOperation {
public:
    static Ref<RemoveableSoftwareLookupOperation> init() { return adopt(new RemoveableSoftwareLookupOperation()); }
    std::vector<Ref<VSSoftwareLibraryItem>> softwareLibraryItems() const;
    void setSoftwareLibraryItems(std::vector<Ref<VSSoftwareLibraryItem>> items);
    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    RemoveableSoftwareLookupOperation() = default;
    mutable std::mutex _itemsLock;
    std::vector<Ref<VSSoftwareLibraryItem>> _softwareLibraryItems;
};
