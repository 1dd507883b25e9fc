#pragma once
// The root object's accessibility utilities: identification strings and the
// searches over accessibility containers and descendants. Also operations of
// every object under the names in quotes.
#include "platform/core/OBObject.h"

#include <functional>
#include <string>

class OBClass;

using VXAccessibilityObjectTest = std::function<bool(OBObject*)>;

// Empty when none; setting the empty string removes it.
std::string vxaxIdentification(const OBObject* object);                           // "vxaxIdentification"
void vxaxSetIdentification(const OBObject* object, const std::string& identification);  // "vxaxSetIdentification:"
// The nearest accessibility container passing the test; the object itself is never tested.
Ref<OBObject> vxaxFindAncestor(const OBObject* object, const VXAccessibilityObjectTest& test);  // "vxaxFindAncestor:"
Ref<OBObject> vxaxElementIsAncestor(const OBObject* object, const OBObject* element);   // "vxaxElementIsAncestor:"
Ref<OBObject> vxaxAncestorIsKindOf(const OBObject* object, const OBClass* cls);        // "vxaxAncestorIsKindOf:"
// Depth first in document order from the object itself; an object's accessibility
// elements hide its subviews.
Ref<OBObject> _accessibilityFindDescendant(OBObject* object, const VXAccessibilityObjectTest& test);  // "_accessibilityFindDescendant:"
Ref<OBObject> vxaxDescendentOfType(OBObject* object, const OBClass* cls);              // "vxaxDescendentOfType:"
Ref<OBObject> vxaxUnignoredDescendant(OBObject* object);                               // "vxaxUnignoredDescendant"
