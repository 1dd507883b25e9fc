#include "platform/frameworks/tradewell/VSPurchaseHistoryItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSCoding.h"

OB_REGISTERS(VSPurchaseHistoryItem);

Ref<VSPurchaseHistoryItem> VSPurchaseHistoryItem::make() { return adopt(new VSPurchaseHistoryItem()); }

Ref<VSPurchaseHistoryItem> VSPurchaseHistoryItem::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    Ref<VSPurchaseHistoryItem> item = make();
    item->_properties = encoding.dictionary();
    return item;
}

OBValue VSPurchaseHistoryItem::valueForProperty(std::string_view name) const {
    return _properties[name];
}

void VSPurchaseHistoryItem::setValue_forProperty(OBValue value, std::string_view name) {
    VSCodingSetPropertyValue(_properties, name, std::move(value));
}

void VSPurchaseHistoryItem::obRegister(OBRegistry& r) { r.def<VSPurchaseHistoryItem, OBObject>("VSPurchaseHistoryItem"); }
