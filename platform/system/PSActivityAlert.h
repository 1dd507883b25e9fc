#pragma once
// What sounds for a contact's call or text: a tone identifier, whether it
// vibrates and whether it ignores the mute switch.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

class PSActivityAlert : public OBObject {
public:
    static Ref<PSActivityAlert> alertWithSound_vibration_ignoreMute(std::string_view sound, std::string_view vibration,
                                                                    bool ignoreMute);
    // Null unless the value is a dictionary with a "Sound" string.
    static Ref<PSActivityAlert> alertWithDictionary(const OBValue& value);

    const std::string& sound() const { return _sound; }
    const std::string& vibration() const { return _vibration; }
    bool ignoreMute() const { return _ignoreMute; }
    OBValue dictionaryRepresentation() const;

    static void obRegister(OBRegistry&);

private:
    PSActivityAlert(std::string sound, std::string vibration, bool ignoreMute)
        : _sound(std::move(sound)), _vibration(std::move(vibration)), _ignoreMute(ignoreMute) {}
    std::string _sound;
    std::string _vibration;
    bool _ignoreMute;
};
