#pragma once
// The reader of an XHTML `img` and an SVG `image`: a textbook image info of the
// package's image data, sized by the placement or the image itself, styled by
// its CSS, clipped by an SVG definition and described for accessibility. A
// reference that leaves the package gives an image without data, logged.

#include "app/import/drawables/PFXDrawable.h"

class RVDMaskInfo;
class RVSPropertyMap;
class RVDInfoGeometry;

class PFXImage : public PFXDrawable {
public:
    static Ref<PFXImage> make() { return adopt(new PFXImage()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;  // without forcing bounds
    void mapEndElementWithState_forceBoundsComputation(PFXXmlStreamReaderState* state, bool force);

    // "mapPropertySet:to:readerState:": stroke, shadow, reflection and opacity.
    static void mapPropertySet_to_readerState(const PFSPropertySet* set, RVSPropertyMap* map, PFXHtmlReaderState* state);

    bool isHtmlImage() const noexcept { return mIsHtmlImage; }
    const std::string& imageRelHref() const noexcept { return mImageRelHref; }

    static void obRegister(OBRegistry&);

protected:
    PFXImage() = default;

private:
    Ref<RVDMaskInfo> maskFromClipPath(PFXHtmlReaderState* state, const PFXHtmlStackEntry* entry, RVDInfoGeometry* geometry) const;

    bool mIsHtmlImage = false;
    std::string mImageRelHref;
};
