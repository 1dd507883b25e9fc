#include "platform/frameworks/tradewell/VSPurchaseHistoryItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSPurchaseHistoryItem);

Ref<VSPurchaseHistoryItem> VSPurchaseHistoryItem::make() { return adopt(new VSPurchaseHistoryItem()); }

Ref<VSPurchaseHistoryItem> VSPurchaseHistoryItem::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    Ref<VSPurchaseHistoryItem> item = make();
    item->_properties = encoding.dictionary();
    return item;
}

OBValue VSPurchaseHistoryItem::valueForProperty(std::string_view name) const {
    const OBValue* found = _properties.find(name);
    return found ? *found : OBValue();
}

void VSPurchaseHistoryItem::setValue_forProperty(OBValue value, std::string_view name) {
    if (value.isNull()) _properties.erase(name);
    else _properties.set(std::string(name), std::move(value));
}

void VSPurchaseHistoryItem::obRegister(OBRegistry& r) { r.def<VSPurchaseHistoryItem, OBObject>("VSPurchaseHistoryItem"); }
