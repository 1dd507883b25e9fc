#pragma once
// Values kept on any object under a key object: equal strings share one slot,
// and two keys that differ never do ("_axAssociatedObjectForKey:",
// "_axSetAssociatedObject:forKey:"). The value is retained; none removes it.
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

OBValue _axAssociatedObjectForKey(const OBObject* object, const OBValue& key);
void _axSetAssociatedObject(const OBObject* object, const OBValue& value, const OBValue& key);
