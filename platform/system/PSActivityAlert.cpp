#include "platform/system/PSActivityAlert.h"

#include "platform/core/OBRuntime.h"

Ref<PSActivityAlert> PSActivityAlert::alertWithSound_vibration_ignoreMute(std::string_view sound, std::string_view vibration,
                                                                          bool ignoreMute) {
    return adopt(new PSActivityAlert(std::string(sound), std::string(vibration), ignoreMute));
}

Ref<PSActivityAlert> PSActivityAlert::alertWithDictionary(const OBValue& value) {
    if (!value["Sound"].isString()) return nullptr;
    const OBValue& vibration = value["Vibration"];
    return alertWithSound_vibration_ignoreMute(value["Sound"].string(), vibration.isString() ? vibration.string() : "",
                                               value["IgnoreMute"].boolValue());
}

OBValue PSActivityAlert::dictionaryRepresentation() const {
    return OBValue::dictionary({{"Sound", _sound}, {"Vibration", _vibration}, {"IgnoreMute", _ignoreMute}});
}

OB_REGISTERS(PSActivityAlert);

void PSActivityAlert::obRegister(OBRegistry& r) {
    r.def<PSActivityAlert, OBObject>("PSActivityAlert")
        .classMethod("alertWithSound:vibration:ignoreMute:", &PSActivityAlert::alertWithSound_vibration_ignoreMute)
        .exposed("sound", &PSActivityAlert::sound)
        .factory(nullptr);
}
