#pragma once
// A dynamic home-screen shortcut: a type the app recognises, a title, a subtitle, an icon and
// a user info of property-list values. The application installs them with setShortcutItems.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXApplicationShortcutIcon.h"

#include <string>

class OBRegistry;

class UXApplicationShortcutItem : public OBObject {
public:
    // "initWithType:localizedTitle:localizedSubtitle:icon:userInfo:"
    static Ref<UXApplicationShortcutItem> initWithType_localizedTitle_localizedSubtitle_icon_userInfo(
        std::string type, std::string title, std::string subtitle, Ref<UXApplicationShortcutIcon> icon,
        OBDictionary userInfo);
    // The item of a stored record; null when it has no type.
    static Ref<UXApplicationShortcutItem> makeWithRecord(const OBValue& record);

    const std::string& type() const noexcept { return _type; }
    const std::string& localizedTitle() const noexcept { return _title; }
    const std::string& localizedSubtitle() const noexcept { return _subtitle; }
    UXApplicationShortcutIcon* icon() const noexcept { return _icon.get(); }
    const OBDictionary& userInfo() const noexcept { return _userInfo; }
    OBValue record() const;

    static void obRegister(OBRegistry&);

private:
    UXApplicationShortcutItem() = default;
    std::string _type;
    std::string _title;
    std::string _subtitle;
    Ref<UXApplicationShortcutIcon> _icon;
    OBDictionary _userInfo;
};
