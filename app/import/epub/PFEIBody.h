#pragma once
// The EPUB variant's `body`: the one flow page (768 points wide, growing with
// its text) and its body text box, inset by a four-value CSS "margin" of
// "html body" (the bottom one is never used); the body storage is known by the
// node's GUID. At the end the flow body must hold exactly that page, which is
// then marked as having body flow.

#include "app/import/reader/PFXBody.h"

class OBRegistry;
class PFEIReaderState;
class PFSPropertySet;
class RVWPColumnStyle;

class PFEIBody : public PFXBody {
public:
    static constexpr double kFlowPageWidth = 768;

    static Ref<PFEIBody> make() { return adopt(new PFEIBody()); }
    static Ref<RVWPColumnStyle> _columnStyleWithReaderState(PFEIReaderState* state);
    static Ref<PFSPropertySet> _propertySetForFlowBodyWithStyleCache(PFEIReaderState* state);
    void _createNodeContentsWithState(PFEIReaderState* state);
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFEIBody() = default;
};
