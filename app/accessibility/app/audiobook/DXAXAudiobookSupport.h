#pragma once
// What the audiobook screens' categories share: their texts, guarded casts and
// closures, the words they put on views, and the spoken durations.
#include "platform/core/OBObject.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class OBClass;

// The reader plug-ins' text of the key, empty when the table lacks it.
std::string dxaxText(std::string_view key);
// The object when it is a kind of the class, else none (reported while validation runs).
Ref<OBObject> dxaxCastAsClass(const OBClass* cls, OBObject* object);
// An object read by key, cast to the class.
Ref<OBObject> dxaxViewForKey(const OBObject* object, std::string_view key, const OBClass* cls);
// Runs the closure inside the safe block.
void dxaxPerformSafely(const std::function<void()>& block);
void dxaxSetLabel(OBObject* object, const std::string& label);
void dxaxSetValue(OBObject* object, const std::string& value);
void dxaxSetHint(OBObject* object, const std::string& hint);
// The key's text as a format around one outside argument, which is bounded and never read as a format.
std::string dxaxFormat(std::string_view formatKey, const std::string& argument);
// The button's title for the normal state; empty when it is no button.
std::string dxaxButtonTitle(OBObject* button);
// The duration rounded to whole seconds (halves away from zero), in words; empty when not a number.
std::string dxaxSpokenWholeSeconds(double seconds);
// The escape gesture: the controller is dismissed, animated; yes.
bool dxaxDismissForEscape(OBObject* controller);
