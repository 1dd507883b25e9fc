/*
 * Makes library items only from text that parses to a nonzero store identifier, and registers
 * their accessors with the runtime by name.
 */
#include "platform/frameworks/storeui/scriptkit/VKUILibraryItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

OB_REGISTERS(VKUILibraryItem);

Ref<VKUILibraryItem> VKUILibraryItem::initWithStoreIdentifier(const std::string& identifier, std::string kind) {
    // The parsed number serves only as a check; the item keeps the text it was given.
    if (identifier.empty() || VSGetItemIdentifierFromValue(OBValue(identifier)) == 0) return nullptr;
    return adopt(new VKUILibraryItem(identifier, std::move(kind)));
}

void VKUILibraryItem::obRegister(OBRegistry& r) {
    r.def<VKUILibraryItem, OBObject>("VKUILibraryItem")
        .exposed("storeItemIdentifier", &VKUILibraryItem::storeItemIdentifier)
        .exposed("davuIDStringValue", &VKUILibraryItem::davuIDStringValue)
        .exposed("itemKind", &VKUILibraryItem::itemKind);
}
