#pragma once
// The reader of `object` in textbook content: the reader its "type" names
// (widgets, text boxes, groups, anchored objects and their parts, the flow
// header) reads it. Those found by class name that are not there yet, and any
// other type, let the element fall through.

#include "app/import/reader/PFXElementReader.h"

#include <string_view>

class OBRegistry;

class PFQWObject : public PFXElementReader {
public:
    static Ref<PFQWObject> make() { return adopt(new PFQWObject()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}
    bool conformsToElementReaderDelegate() const override { return true; }
    PFXElementReader* delegate() const override { return _delegate.get(); }

    // The reader class named for an object type; none for any other value.
    static const char* delegateClassNameForType(std::string_view type);

    static void obRegister(OBRegistry&);

private:
    PFQWObject() = default;
    Ref<PFXElementReader> _delegate;
};
