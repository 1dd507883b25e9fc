#pragma once
// Tradewell's coding of objects into message dictionaries. Property-list
// values travel as themselves; errors and dates, which the messaging has no
// type for, travel as small tagged dictionaries ({"$wyre": "OBError", …}) and
// come back as themselves. Reading asks for a class and answers nothing for a
// value of another class (or a missing key), so a handler never works on a
// value of the wrong type. Class names: "OBString", "OBNumber", "OBData",
// "OBDate", "OBArray", "OBDictionary", "OBError", "VSWyreEndpoint", "" for any.

#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class VSWyreMessage;

// The wire form of an object (errors and dates tagged, recursively); null for what cannot travel.
OBValue VSWyreCreateWyreObject(const OBValue& object);
// Back from the wire form.
OBValue VSWyreCreateCFObjectFromWyreObject(const OBValue& wyreObject);

// Sets (or with a null object removes) the key.
void VSWyreDictionarySetObject(VSWyreMessage* message, std::string key, const OBValue& object);
inline void VSWyreDictionarySetCFObject(VSWyreMessage* message, std::string key, const OBValue& object) {
    VSWyreDictionarySetObject(message, std::move(key), object);
}
OBValue VSWyreDictionaryCopyObjectWithClass(const VSWyreMessage* message, std::string_view key, std::string_view className);
inline OBValue VSWyreDictionaryCopyCFObjectWithClass(const VSWyreMessage* message, std::string_view key,
                                                     std::string_view className) {
    return VSWyreDictionaryCopyObjectWithClass(message, key, className);
}
// The elements of an array of the wire that are of the class, in order.
OBArray VSWyreCreateOBArrayFromWyreEncodedArray(const OBValue& wyreArray, std::string_view elementClass);
// Whether a value is of the named class.
bool VSWyreValueIsOfClass(const OBValue& value, std::string_view className);

// {"0": number}.
OBValue VSWyreCreateMessageDictionary(int64_t number);
