#include "platform/frameworks/tradewell/VSCoding.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

std::optional<OBData> VSCodingCreateArchivableData(const OBValue& value) {
    OBValue coded = VSWyreCreateWyreObject(value);
    if (coded.isNull()) return std::nullopt;
    // Wrapped so that any value, not only a container, makes a property list.
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue::dictionary({{"value", coded}}), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
}

OBValue VSCodingCreateObjectFromArchivableData(const OBData& data) {
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, nullptr);
    return VSWyreCreateCFObjectFromWyreObject(plist["value"]);
}

void VSCodingSetPropertyValue(OBDictionary& properties, std::string_view key, OBValue value) {
    if (value.isNull()) properties.erase(key);
    else properties.set(std::string(key), std::move(value));
}
