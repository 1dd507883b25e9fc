#pragma once
// The reader of `object` in a table-of-contents page, keyed by "type": a text box, a group, a local table of
// contents, and a widget by the widget reader's class name once that reader is there. Any other type, or
// none, is skipped with its content.

#include "app/import/reader/PFXClassMapDelegatingReader.h"

class OBRegistry;

class PFQWTocObjectHandler : public PFXClassMapDelegatingReader {
public:
    static Ref<PFQWTocObjectHandler> make() { return adopt(new PFQWTocObjectHandler()); }

    const char* keyXmlAttributeName() const override { return "type"; }
    // "delegateMap"
    const DelegateMap* delegateMap() const override;
    const char* delegateClassNameForKey(std::string_view type) const override;

    static void obRegister(OBRegistry&);

private:
    PFQWTocObjectHandler() = default;
};
