#pragma once
// A named notification with the object that posts it and a user-info dictionary.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

class OBNotification : public OBObject {
public:
    static Ref<OBNotification> notificationWithName_object_userInfo(std::string_view name, OBObject* object,
                                                                     OBDictionary userInfo = {});

    const std::string& name() const noexcept { return _name; }
    OBObject* object() const noexcept { return _object.get(); }
    const OBDictionary& userInfo() const noexcept { return _userInfo; }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    OBNotification(std::string name, OBObject* object, OBDictionary userInfo)
        : _name(std::move(name)), _object(object), _userInfo(std::move(userInfo)) {}
    Ref<OBObject> objectRef() const { return _object; }
    OBDictionary userInfoCopy() const { return _userInfo; }

    std::string _name;
    Ref<OBObject> _object;
    OBDictionary _userInfo;
};
