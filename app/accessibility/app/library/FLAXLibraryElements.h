#pragma once
// What the library screens' categories set on the objects they read by name: texts, priorities and the
// object a bar item speaks through.
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>

// A bar item with a custom view is heard through that view; any other through itself.
Ref<OBObject> FLAXSpeakingObjectOfBarItem(const Ref<OBObject>& item);
// Each does nothing for none.
void FLAXSetLabel(OBObject* object, const std::string& label);
void FLAXSetValue(OBObject* object, const std::string& value);
void FLAXSetHint(OBObject* object, const std::string& hint);
void FLAXSetLanguage(OBObject* object, const std::string& language);
void FLAXSetSortPriority(OBObject* object, int64_t priority);
// An element with at least the trait (its own traits kept).
void FLAXMakeElement(OBObject* object, uint64_t trait);
// The object the key names, or none when it is not of the class (reported as a guarded cast is).
Ref<OBObject> FLAXCastValueForKey(OBObject* object, std::string_view key, std::string_view className);
// The pair of a toolbar and the content it lies over (the content reaching under it from the top): a
// toolbar whose frame starts below the content's start takes 999 and the content 998, else the reverse.
void FLAXOrderToolbarAndContent(OBObject* toolbar, OBObject* content);
