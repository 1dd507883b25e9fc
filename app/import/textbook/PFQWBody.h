#pragma once
// The body reader of one layout of a textbook content document: the generic
// body start, then the layout's body storage is known by the content node's
// GUID and gets its CFI path.

#include "app/import/reader/PFXBody.h"

class OBRegistry;

class PFQWBody : public PFXBody {
public:
    static Ref<PFQWBody> make() { return adopt(new PFQWBody()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWBody() = default;
};
