#pragma once
// Associated storage: values kept on any object under a key that is an
// address, cleared when the object dies.

#include "platform/core/OBValue.h"

enum class OBAssociationPolicy : uint8_t {
    Assign,  // an object, not retained and not zeroed
    Retain,
    Copy,    // containers and strings copied; objects answering "copy" copied, others retained
};

// A null value removes the entry.
void obSetAssociatedObject(const OBObject* object, const void* key, const OBValue& value,
                           OBAssociationPolicy policy = OBAssociationPolicy::Retain);
OBValue obGetAssociatedObject(const OBObject* object, const void* key);
void obRemoveAssociatedObjects(const OBObject* object);
