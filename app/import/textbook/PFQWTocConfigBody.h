#pragma once
// The reader of a table-of-contents page's `body`: as any body, and its storage is known by the node's GUID;
// at its end the page gets its body text box (the page master's bounds, one column) and then the drawables
// placed while reading, in the order their elements ended, with the box last.

#include "app/import/reader/PFXBody.h"

class OBRegistry;
class PFQWTocConfigState;

class PFQWTocConfigBody : public PFXBody {
public:
    static Ref<PFQWTocConfigBody> make() { return adopt(new PFQWTocConfigBody()); }
    // "createBodiesWithState:": the body text box, added to the page and appended to the page drawable list.
    static void createBodiesWithState(PFQWTocConfigState* state);
    // "addDrawablesToPageZOrderWithState:"
    static void addDrawablesToPageZOrderWithState(PFQWTocConfigState* state);
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWTocConfigBody() = default;
};
