#pragma once
// The reader of `object` in textbook content, keyed by "type": widgets, text
// boxes, groups, anchored objects and their parts, and the flow header are
// read by the readers named for their types (found by class name). Until a
// named reader is there, and for any other type, the element falls through.

#include "app/import/textbook/PFQWTypeKeyedObject.h"

class OBRegistry;

class PFQWObject : public PFQWTypeKeyedObject<PFQWObject> {
public:
    static Ref<PFQWObject> make() { return adopt(new PFQWObject()); }
    // "delegateMap": the reader class named for an object type; none for any other value.
    static const char* delegateClassNameForType(std::string_view type);

    static void obRegister(OBRegistry&);

private:
    PFQWObject() = default;
};
