#include "platform/core/OBNotification.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(OBNotification);

Ref<OBNotification> OBNotification::notificationWithName_object_userInfo(std::string_view name, OBObject* object,
                                                                          OBDictionary userInfo) {
    return adopt(new OBNotification(std::string(name), object, std::move(userInfo)));
}

std::string OBNotification::description() const {
    std::string out = "OBNotification " + _name + " object = " + (_object ? _object->description() : "(null)");
    if (!_userInfo.empty()) out += " userInfo = " + OBValue(_userInfo).description();
    return out;
}

void OBNotification::obRegister(OBRegistry& r) {
    r.def<OBNotification, OBObject>("OBNotification")
        .exposed("name", &OBNotification::name)
        .exposed("object", &OBNotification::objectRef)
        .exposed("userInfo", &OBNotification::userInfoCopy)
        .factory({});
}
