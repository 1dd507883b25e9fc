#pragma once
// What the plug-ins' categories say: a key's text of the plug-ins' table, the
// label of an object read by key, and a key's text given to an element.
#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

// The key's text of the "DXAccessibility" table; empty when the table lacks it.
std::string FLAXPluginText(std::string_view key);
// The accessibility label of the object the key reads; empty for none.
std::string FLAXLabelOfKey(OBObject* object, std::string_view key);
// The key's text as the element's label (nothing without an element).
void FLAXSetPluginLabel(OBObject* element, std::string_view key);
