#pragma once
// The `object` readers' common part: the element's "type" names the reader
// class that reads it (found by class name, so it may come with a library
// above this one); until that class is there, and for any other type, the
// element falls through. `Object` gives the class name for a type with its
// "delegateClassNameForType".

#include "app/import/reader/PFXClassMapDelegatingReader.h"
#include "app/import/reader/PFXFallthroughReader.h"

#include <string_view>

template <class Object>
class PFQWTypeKeyedObject : public PFXClassMapDelegatingReader {
public:
    const char* keyXmlAttributeName() const override { return "type"; }
    PFXElementReaderClass fallThroughClass() const override { return &pfxReaderClass<PFXFallthroughReader>; }
    const char* delegateClassNameForKey(std::string_view type) const override {
        return Object::delegateClassNameForType(type);
    }

protected:
    PFQWTypeKeyedObject() = default;
};
