#pragma once
// One item of the user's purchase history, read by property name (a bundle
// identifier, an item identifier). Travels as its property dictionary.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string_view>

class OBRegistry;

inline constexpr std::string_view VSPurchaseHistoryPropertyBundleIdentifier = "bundleIdentifier";
inline constexpr std::string_view VSPurchaseHistoryPropertyItemIdentifier = "itemIdentifier";

class VSPurchaseHistoryItem : public OBObject {
public:
    static Ref<VSPurchaseHistoryItem> make();
    // Null for anything but a dictionary.
    static Ref<VSPurchaseHistoryItem> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const { return OBValue(_properties); }

    OBValue valueForProperty(std::string_view name) const;
    void setValue_forProperty(OBValue value, std::string_view name);

    static void obRegister(OBRegistry&);

private:
    VSPurchaseHistoryItem() = default;
    OBDictionary _properties;
};
