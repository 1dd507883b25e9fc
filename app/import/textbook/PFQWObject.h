#pragma once
// The reader of `object` in textbook content, a class-map delegating reader
// keyed by "type": widgets, text boxes, groups, anchored objects and their
// parts, and the flow header are read by the readers named for their types
// (found by class name). Until a named reader is there, and for any other type,
// the element falls through.

#include "app/import/reader/PFXClassMapDelegatingReader.h"

#include <string_view>

class OBRegistry;

class PFQWObject : public PFXClassMapDelegatingReader {
public:
    static Ref<PFQWObject> make() { return adopt(new PFQWObject()); }
    const char* keyXmlAttributeName() const override { return "type"; }
    PFXElementReaderClass fallThroughClass() const override;
    const char* delegateClassNameForKey(std::string_view type) const override { return delegateClassNameForType(type); }

    // The reader class named for an object type; none for any other value.
    static const char* delegateClassNameForType(std::string_view type);

    static void obRegister(OBRegistry&);

private:
    PFQWObject() = default;
};
