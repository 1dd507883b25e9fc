#pragma once
// Zeroing weak associated values: an entry that names an object without
// keeping it, and reads as none once that object is gone (a plain assign entry
// would dangle).
#include "platform/core/OBObject.h"

// A null value removes the entry.
void obSetAssociatedWeakObject(const OBObject* object, const void* key, OBObject* value);
// The object stored under the key while it lives; none once it went, or when the
// entry holds something that is not a weak entry.
Ref<OBObject> obGetAssociatedWeakObject(const OBObject* object, const void* key);
// Whether the entry under the key is a weak one (alive or not).
bool obIsAssociatedWeakObject(const OBObject* object, const void* key);
