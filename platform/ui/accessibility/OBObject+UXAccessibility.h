#pragma once
// The element surface on the root object: every public accessibility selector
// and the private ones the app's categories override or send, with their
// defaults (README). Registered on OBObject, so any object can be an element.

class OBRegistry;

void uxRegisterObjectAccessibility(OBRegistry& r);
