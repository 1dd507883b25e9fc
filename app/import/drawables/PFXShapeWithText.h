#pragma once
// The reader of a text box: the text inside is read like a body into a storage
// of its own, which a rectangle shape (or the outline an `svg` inside gave)
// holds. The layout properties the blocks inside write are kept for the shape.

#include "app/import/drawables/PFXDrawable.h"

class RVWPShapeInfo;
class RVSPropertyMap;

class PFXShapeWithText : public PFXDrawable {
public:
    static Ref<PFXShapeWithText> make() { return adopt(new PFXShapeWithText()); }

    // "updateLineHintsWithShape:readerState:": nothing here; the textbook's subclass updates its hints.
    virtual void updateLineHintsWithShape_readerState(RVWPShapeInfo* shape, PFXHtmlReaderState* state);
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    RVSPropertyMap* textBlockPropertyMap() const noexcept { return mTextBlockPropertyMap.get(); }
    PFXElementReader* bodyMapper() const noexcept { return mBodyMapper.get(); }
    void setBodyMapper(Ref<PFXElementReader> mapper) { mBodyMapper = std::move(mapper); }

    static void obRegister(OBRegistry&);

protected:
    PFXShapeWithText();

private:
    Ref<PFXElementReader> mBodyMapper;
    Ref<RVSPropertyMap> mTextBlockPropertyMap;
};
