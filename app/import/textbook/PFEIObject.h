#pragma once
// The reader of `object` in the EPUB variant's content, keyed by "type": a
// widget ("application/x-folians+widget") is read by the EPUB widget reader
// (found by class name). Until that reader is there, and for any other type,
// the element falls through. The EPUB variant's element table binds it.

#include "app/import/textbook/PFQWTypeKeyedObject.h"

class OBRegistry;

class PFEIObject : public PFQWTypeKeyedObject<PFEIObject> {
public:
    static Ref<PFEIObject> make() { return adopt(new PFEIObject()); }
    // "delegateMap": the reader class named for an object type; none for any other value.
    static const char* delegateClassNameForType(std::string_view type);

    static void obRegister(OBRegistry&);

private:
    PFEIObject() = default;
};
