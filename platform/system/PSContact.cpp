/*
 * Converts a contact between its stored dictionary and an object. Reading and writing use the same
 * keys, and a copy is made by doing both, so a new field must be added to the two methods together
 * or it is lost on copying and saving.
 */
#include "platform/system/PSContact.h"

#include "platform/core/OBRuntime.h"

Ref<PSContact> PSContact::contactWithDictionary(const OBValue& value) {
    // The identifier is the only key required, since the store finds contacts by it.
    if (!value["Identifier"].isString()) return nullptr;
    Ref<PSContact> c = adopt(new PSContact);
    c->_identifier = value["Identifier"].string();
    c->_legacyIdentifier = value["LegacyID"].longLongValue();
    c->_givenName = value["GivenName"].string();
    c->_familyName = value["FamilyName"].string();
    c->_callAlert = PSActivityAlert::alertWithDictionary(value["CallAlert"]);
    c->_textAlert = PSActivityAlert::alertWithDictionary(value["TextAlert"]);
    return c;
}

Ref<PSContact> PSContact::mutableCopy() const { return contactWithDictionary(dictionaryRepresentation()); }

OBValue PSContact::dictionaryRepresentation() const {
    OBValue v = OBValue::dictionary({{"Identifier", _identifier},
                                     {"LegacyID", _legacyIdentifier},
                                     {"GivenName", _givenName},
                                     {"FamilyName", _familyName}});
    // An alert that is not set leaves its key out of the dictionary instead of storing an empty
    // one.
    if (_callAlert) v.set("CallAlert", _callAlert->dictionaryRepresentation());
    if (_textAlert) v.set("TextAlert", _textAlert->dictionaryRepresentation());
    return v;
}

OB_REGISTERS(PSContact);

void PSContact::obRegister(OBRegistry& r) {
    r.def<PSContact, OBObject>("PSContact")
        .exposed("identifier", &PSContact::identifier)
        .exposed("mutableCopy", &PSContact::mutableCopy)
        .exposed("setCallAlert:", &PSContact::setCallAlert)
        .exposed("setTextAlert:", &PSContact::setTextAlert)
        .factory(nullptr);
}
