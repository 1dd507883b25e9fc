#pragma once
// One contact of the device's contacts store as a value: its identifiers,
// names and its call and text alerts. Changes reach the store through a save
// request.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/system/PSActivityAlert.h"

#include <cstdint>
#include <string>

class OBRegistry;

class PSContact : public OBObject {
public:
    // Null unless the stored dictionary has an "Identifier" string.
    static Ref<PSContact> contactWithDictionary(const OBValue& value);
    Ref<PSContact> mutableCopy() const;

    const std::string& identifier() const { return _identifier; }
    int64_t legacyIdentifier() const { return _legacyIdentifier; }
    const std::string& givenName() const { return _givenName; }
    const std::string& familyName() const { return _familyName; }
    PSActivityAlert* callAlert() const { return _callAlert.get(); }
    PSActivityAlert* textAlert() const { return _textAlert.get(); }
    void setCallAlert(PSActivityAlert* alert) { _callAlert = alert; }
    void setTextAlert(PSActivityAlert* alert) { _textAlert = alert; }

    // The stored form: "Identifier", "LegacyID", "GivenName", "FamilyName", "CallAlert", "TextAlert".
    OBValue dictionaryRepresentation() const;

    static void obRegister(OBRegistry&);

private:
    PSContact() = default;
    std::string _identifier;
    int64_t _legacyIdentifier = 0;
    std::string _givenName;
    std::string _familyName;
    Ref<PSActivityAlert> _callAlert;
    Ref<PSActivityAlert> _textAlert;
};
