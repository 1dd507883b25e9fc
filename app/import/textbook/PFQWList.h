#pragma once
// The lists (`ol`, `ul`) of a textbook content document: the generic list in
// each layout that processes it, flow first, so each layout's paragraphs get
// their list levels and labels.

#include "app/import/drawables/PFXList.h"

class OBRegistry;

class PFQWList : public PFXList {
public:
    static Ref<PFQWList> make() { return adopt(new PFQWList()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWList() = default;
};
