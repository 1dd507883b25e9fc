#pragma once
// Key-value coding: reads and writes by name. A read calls the method of that
// name taking no parameters, else reads the instance variable of that name;
// scalars are boxed with their encoding kept, structures as structure values.
// Writes call "setKey:", else write the variable. An unknown key raises
// "OBUndefinedKeyException", unless the class answers "valueForUndefinedKey:"
// (and "setValue:forUndefinedKey:" for writes). Dictionaries answer their entries.

#include "platform/core/OBValue.h"

#include <string_view>

OBValue obValueForKey(const OBObject* object, std::string_view key);
void obSetValueForKey(OBObject* object, const OBValue& value, std::string_view key);
// "a.b.c": each step on an object or a dictionary; a missing step answers null.
OBValue obValueForKeyPath(const OBObject* object, std::string_view keyPath);
void obSetValueForKeyPath(OBObject* object, const OBValue& value, std::string_view keyPath);

OBValue obValueForKey(const OBValue& value, std::string_view key);
OBValue obValueForKeyPath(const OBValue& value, std::string_view keyPath);
