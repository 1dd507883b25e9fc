/*
 * Holds the alert dictionary and options as given; the header and message are looked up in the
 * dictionary on request, not stored apart.
 */
#include "platform/frameworks/storefw/VIUserNotification.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(VIUserNotification);

Ref<VIUserNotification> VIUserNotification::initWithDictionary_options(OBDictionary dictionary, int64_t options) {
    Ref<VIUserNotification> notification = adopt(new VIUserNotification());
    notification->_dictionary = std::move(dictionary);
    notification->_options = options;
    return notification;
}

std::string VIUserNotification::description() const {
    // The cast matches %lld, since int64_t is long on some platforms and long long on others.
    return obStringWithFormat("<VIUserNotification: %@, options: %lld>", OBValue(_dictionary), (long long)_options);
}

void VIUserNotification::obRegister(OBRegistry& r) {
    r.def<VIUserNotification, OBObject>("VIUserNotification")
        .exposed("dictionary", &VIUserNotification::dictionary)
        .exposed("options", &VIUserNotification::options);
}
