/*
 * Posts vantage notifications with the reason packed in the user info, and reads that reason back
 * on the receiving side; both ends use the same key. It also registers the protocol of the object
 * that announces the changes.
 */
#include "app/textbook/widgets/HXVantageChangeMaster.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

OB_REGISTERS_FN(hxRegisterVantageChangeMasterProtocol);

void hxRegisterVantageChangeMasterProtocol(OBRegistry& r) {
    r.protocol("HXVantageChangeMaster")
        .required<void(OBObject*, const std::string&)>("vantageWillChangeBy:reason:")
        .required<void(OBObject*, const std::string&)>("vantageChangeWasCancelledBy:reason:")
        .required<void(OBObject*, const std::string&)>("vantageDidChangeBy:reason:");
}

void HXPostVantageNotification(std::string_view name, OBObject* initiator, std::string_view reason) {
    OBDictionary userInfo;
    userInfo.set(HXVantageChangeReasonKey, OBValue(reason));
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(name, initiator, std::move(userInfo));
}

std::string HXVantageChangeReasonOfUserInfo(const OBDictionary& userInfo) {
    const OBValue* reason = userInfo.find(HXVantageChangeReasonKey);
    // A missing key and a value that is not a string both give an empty string.
    return reason && reason->isString() ? reason->string() : std::string();
}
