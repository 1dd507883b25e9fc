/*
 * Carries a home-screen shortcut between the running application and its stored record. record()
 * writes the fields under fixed keys, and makeWithRecord() reads them back through the same
 * initializer that application code calls, so both routes fill an item alike.
 */
#include "platform/ui/UXApplicationShortcutItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXApplicationShortcutItem);

namespace {

// Turns an absent or mistyped title or subtitle into an empty string, so a flawed optional field
// does not cost the whole item.
std::string stringOr(const OBValue& v) { return v.isString() ? v.string() : std::string(); }

}  // namespace

Ref<UXApplicationShortcutItem> UXApplicationShortcutItem::initWithType_localizedTitle_localizedSubtitle_icon_userInfo(
    std::string type, std::string title, std::string subtitle, Ref<UXApplicationShortcutIcon> icon, OBDictionary userInfo) {
    // Nothing is checked here: an empty type or a null icon is stored as given.
    Ref<UXApplicationShortcutItem> item = adopt(new UXApplicationShortcutItem());
    item->_type = std::move(type);
    item->_title = std::move(title);
    item->_subtitle = std::move(subtitle);
    item->_icon = std::move(icon);
    item->_userInfo = std::move(userInfo);
    return item;
}

Ref<UXApplicationShortcutItem> UXApplicationShortcutItem::makeWithRecord(const OBValue& record) {
    // The dictionary test comes first because the type is looked up inside it. The type is the one
    // field an item cannot do without.
    if (!record.isDictionary() || !record.dictionary()["type"].isString()) return nullptr;
    const OBDictionary& d = record.dictionary();
    return initWithType_localizedTitle_localizedSubtitle_icon_userInfo(
        d["type"].string(), stringOr(d["localizedTitle"]), stringOr(d["localizedSubtitle"]),
        UXApplicationShortcutIcon::makeWithRecord(d["icon"]),
        d["userInfo"].isDictionary() ? d["userInfo"].dictionary() : OBDictionary());
}

OBValue UXApplicationShortcutItem::record() const {
    OBDictionary out{{"type", _type}, {"localizedTitle", _title}, {"localizedSubtitle", _subtitle}, {"userInfo", OBValue(_userInfo)}};
    // The key is left out when there is no icon; reading such a record back gives a null icon
    // again.
    if (_icon) out.set("icon", _icon->record());
    return OBValue(std::move(out));
}

void UXApplicationShortcutItem::obRegister(OBRegistry& r) {
    r.def<UXApplicationShortcutItem, OBObject>("UXApplicationShortcutItem")
        .classMethod("initWithType:localizedTitle:localizedSubtitle:icon:userInfo:",
                     &UXApplicationShortcutItem::initWithType_localizedTitle_localizedSubtitle_icon_userInfo)
        .exposed("type", &UXApplicationShortcutItem::type)
        .exposed("localizedTitle", &UXApplicationShortcutItem::localizedTitle)
        .exposed("localizedSubtitle", &UXApplicationShortcutItem::localizedSubtitle)
        .exposed("icon", &UXApplicationShortcutItem::icon)
        .exposed("userInfo", &UXApplicationShortcutItem::userInfo);
}
