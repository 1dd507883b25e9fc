#pragma once
// The reader of `object` in the EPUB variant's content, a class-map delegating
// reader keyed by "type": a widget ("application/x-folians+widget") is read by
// the EPUB widget reader (found by class name). Until that reader is there,
// and for any other type, the element falls through. The EPUB variant's
// element table binds it.

#include "app/import/reader/PFXClassMapDelegatingReader.h"

#include <string_view>

class OBRegistry;

class PFEIObject : public PFXClassMapDelegatingReader {
public:
    static Ref<PFEIObject> make() { return adopt(new PFEIObject()); }
    const char* keyXmlAttributeName() const override { return "type"; }
    PFXElementReaderClass fallThroughClass() const override;
    const char* delegateClassNameForKey(std::string_view type) const override { return delegateClassNameForType(type); }

    // "delegateMap": the reader class named for an object type; none for any other value.
    static const char* delegateClassNameForType(std::string_view type);

    static void obRegister(OBRegistry&);

private:
    PFEIObject() = default;
};
