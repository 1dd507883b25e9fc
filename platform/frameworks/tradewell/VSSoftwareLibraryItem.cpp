/*
 * Builds library items whose whole state is one property dictionary, and registers their getters
 * for calls by name. The flags and the metadata live in that same dictionary, so there are no
 * separate fields to keep in step with it.
 */
#include "platform/frameworks/tradewell/VSSoftwareLibraryItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSSoftwareLibraryItem);

Ref<VSSoftwareLibraryItem> VSSoftwareLibraryItem::_initWithMelodexMetadata(const OBDictionary& metadata) {
    Ref<VSSoftwareLibraryItem> item = init();
    item->_properties.set(std::string(VSSoftwareLibraryItemPropertyMetadata), metadata);
    return item;
}

Ref<VSSoftwareLibraryItem> VSSoftwareLibraryItem::initWithPropertyList(const OBValue& propertyList) {
    if (!propertyList.isDictionary()) return nullptr;
    Ref<VSSoftwareLibraryItem> item = init();
    // Keys and the types of their values aren't checked; unknown keys stay and travel on with the
    // item.
    item->_properties = propertyList.dictionary();
    return item;
}

void VSSoftwareLibraryItem::_setValue_forProperty(const OBValue& value, std::string_view property) {
    // Setting null removes the key, so no null is stored this way.
    if (value.isNull()) _properties.erase(std::string(property));
    else _properties.set(std::string(property), value);
}

void VSSoftwareLibraryItem::obRegister(OBRegistry& r) {
    // Only getters are exposed; the setters can be reached from C++ alone.
    r.def<VSSoftwareLibraryItem, OBObject>("VSSoftwareLibraryItem")
        .exposed("valueForProperty:", &VSSoftwareLibraryItem::valueForProperty)
        .exposed("isBeta", &VSSoftwareLibraryItem::isBeta)
        .exposed("isPlaceholder", &VSSoftwareLibraryItem::isPlaceholder)
        .exposed("isProfileValidated", &VSSoftwareLibraryItem::isProfileValidated)
        .exposed("isLaunchProhibited", &VSSoftwareLibraryItem::isLaunchProhibited);
}
