#pragma once
// The text box reader of textbook content documents (each layout's subreader
// of `PFQWDualShapeWithText`): the generic text box whose outline, in the
// paginated layout, takes its part of the document's line hints from
// "-folians-line-hints".

#include "app/import/drawables/PFXShapeWithText.h"

class OBRegistry;

class PFQWShapeWithText : public PFXShapeWithText {
public:
    static Ref<PFQWShapeWithText> make() { return adopt(new PFQWShapeWithText()); }
    void updateLineHintsWithShape_readerState(RVWPShapeInfo* shape, PFXHtmlReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWShapeWithText() = default;
};
