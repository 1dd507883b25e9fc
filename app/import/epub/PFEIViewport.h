#pragma once
// The EPUB variant's viewport widget: the text of its `div` on a canvas (180 ×
// 200 unless the widget says), shown in a viewport of "data-viewport-size",
// with the book's background. It is its element's result only: a frame whose
// figure holds it takes it as its stage.

#include "app/import/reader/PFXElementReader.h"
#include "app/import/styles/PFXDrawablePlacement.h"
#include "app/import/styles/PFXDrawablePlacementVendor.h"

class OBRegistry;
class PFXHtmlReaderState;
class RVDShapeInfo;

class PFEIViewport : public PFXElementReader, public PFXDrawablePlacementVendor {
public:
    static constexpr double kDefaultCanvasWidth = 180;
    static constexpr double kDefaultCanvasHeight = 200;

    static Ref<PFEIViewport> make() { return adopt(new PFEIViewport()); }
    PFXDrawablePlacement* placement() const override { return _drawablePlacement.get(); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;
    static Ref<RVDShapeInfo> _backgroundShapeInfoCanvasSize_readerState(GFSize size, PFXHtmlReaderState* state);
    // A platform size string "{width, height}" of finite numbers, or none.
    static std::optional<GFSize> sizeFromString(const std::string& text);

    static void obRegister(OBRegistry&);

private:
    PFEIViewport() = default;

    Ref<PFXDrawablePlacement> _drawablePlacement;
};
