#pragma once
// The reader of `object` in a glossary document, keyed by "type": a shape with text or a group, and a
// widget by the widget reader's class name once that reader is there. An object of any other type, or
// without one, is skipped with its content.

#include "app/import/reader/PFXClassMapDelegatingReader.h"

class OBRegistry;

class PFQWGlossaryObject : public PFXClassMapDelegatingReader {
public:
    static Ref<PFQWGlossaryObject> make() { return adopt(new PFQWGlossaryObject()); }

    const char* keyXmlAttributeName() const override { return "type"; }
    const DelegateMap* delegateMap() const override;
    const char* delegateClassNameForKey(std::string_view type) const override;

    static void obRegister(OBRegistry&);

private:
    PFQWGlossaryObject() = default;
};
