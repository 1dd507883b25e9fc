#include "platform/frameworks/tradewell/VSTermsAndConditions.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"

OB_REGISTERS(VSTermsAndConditions);

Ref<VSTermsAndConditions> VSTermsAndConditions::initWithResponseData(const OBData& data, Ref<OBError>* outError) {
    OBValue decoded = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, nullptr);
    if (!decoded.isDictionary()) decoded = OBJSONSerialization::JSONObjectWithData_options_error(data, 0, nullptr);
    if (!decoded.isDictionary() || !decoded.dictionary().contains("currentVersionIdentifier")) {
        if (outError) *outError = VSError(VSErrorUnknown, "The store's answer holds no terms and conditions.");
        return nullptr;
    }
    return initWithDictionary(decoded.dictionary());
}

Ref<VSTermsAndConditions> VSTermsAndConditions::initWithDictionary(const OBDictionary& dictionary) {
    Ref<VSTermsAndConditions> terms = adopt(new VSTermsAndConditions());
    terms->_currentText = dictionary["currentText"].isString() ? dictionary["currentText"].string() : std::string();
    terms->_currentVersionIdentifier = dictionary["currentVersionIdentifier"].longLongValue();
    terms->_userAccepted = dictionary["userAccepted"].boolValue();
    return terms;
}

void VSTermsAndConditions::obRegister(OBRegistry& r) {
    r.def<VSTermsAndConditions, OBObject>("VSTermsAndConditions")
        .exposed("currentText", &VSTermsAndConditions::currentText)
        .exposed("currentVersionIdentifier", &VSTermsAndConditions::currentVersionIdentifier)
        .exposed("isUserAccepted", &VSTermsAndConditions::isUserAccepted);
}
