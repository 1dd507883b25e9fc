#pragma once
// Where a drawable of a book goes and how it is shaped: its bounds and
// transform (CSS, attributes, an enclosing SVG's view box), its info geometry,
// its exterior text wrap, and its anchoring mode. The base decides modes 3 (an
// attachment placeholder by id) and 4 (a child of an enclosing drawable), and
// inline (2) for the rest unless a subclass decides; it attaches modes 2 and 3
// itself and hands every other mode to `mapNonChildResults_withState`, where
// the layouts' subclasses float drawables (modes 1, 5, 6). Plain C++ inside:
// rectangles and transforms are values.

#include "app/import/reader/PFXElementReader.h"
#include "app/import/css/PFSPropertySet.h"
#include "platform/draw/GFGeometry.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <string>
#include <vector>

class OBRegistry;
class PFXDrawablePlacementVendor;
class PFXHtmlReaderState;
class PFXXmlStackEntry;

class PFXDrawablePlacement : public PFXElementReader {
public:
    enum Mode : int64_t {
        kModeNone = 0,
        kModeFloating = 1,
        kModeInline = 2,
        kModeAttached = 3,
        kModeChild = 4,
        kModeGutter = 5,
        kModeFlow = 6,
    };

    // "initWithDrawable:": the owning drawable reader (not retained: it owns the placement). The reader
    // state's `drawablePlacementClass` names the class to make; `makeWithClass_drawable` makes it
    // through the class's factory (a class without one, or of another kind, gives the base).
    static Ref<PFXDrawablePlacement> makeWithDrawable(PFXDrawablePlacementVendor* drawable);
    static Ref<PFXDrawablePlacement> makeWithClass_drawable(OBClass* cls, PFXDrawablePlacementVendor* drawable);

    // Hooks and steps.
    virtual void mapNonChildPlacementModeWithState(PFXHtmlReaderState* state);
    // The value list of "-folians-box-wrap-exterior-path" of the current entry, or none.
    virtual PFSValueListRef wrapPropertyValueWithState(PFXHtmlReaderState* state);
    virtual void mapBoundsWithState(PFXHtmlReaderState* state);
    virtual void mapAffineTransformWithState(PFXHtmlReaderState* state);
    virtual void mapNonChildResults_withState(const std::vector<Ref<OBObject>>& infos, PFXHtmlReaderState* state);

    void mapPlacementModeWithState(PFXHtmlReaderState* state);
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    PFXDrawablePlacementVendor* drawable() const noexcept { return mDrawable; }
    int64_t mode() const noexcept { return mMode; }
    void setMode(int64_t mode) { mMode = mode; }
    GFRect bounds() const noexcept { return mBounds; }
    void setBounds(GFRect bounds) { mBounds = bounds; }
    GFAffineTransform affineTransform() const noexcept { return mAffineTransform; }
    void setAffineTransform(GFAffineTransform transform) { mAffineTransform = transform; }
    const Ref<RVDInfoGeometry>& infoGeometry() const noexcept { return mInfoGeometry; }
    void setInfoGeometry(Ref<RVDInfoGeometry> geometry) { mInfoGeometry = std::move(geometry); }
    const Ref<RVDExteriorTextWrap>& exteriorTextWrap() const noexcept { return mExteriorTextWrap; }
    void setExteriorTextWrap(Ref<RVDExteriorTextWrap> wrap) { mExteriorTextWrap = std::move(wrap); }
    const std::string& attachmentId() const noexcept { return _attachmentId; }
    void setAttachmentId(std::string identifier) { _attachmentId = std::move(identifier); }

    // The process's default wrap: no HTML wrap, type 0, both directions, box fit, margin 0.
    static const Ref<RVDExteriorTextWrap>& defaultExteriorTextWrap();
    // "exteriorTextWrapWithCssValue:readerState:": a malformed value gives the default wrap.
    static Ref<RVDExteriorTextWrap> exteriorTextWrapWithCssValue_readerState(const PFSValueList* values,
                                                                             const PFXHtmlReaderState* state);
    // "boundsWithProperties:readerState:": `left`, `top`, `width`, `height` as point lengths, absent 0.
    static GFRect boundsWithProperties_readerState(const PFSPropertySet* properties, const PFXHtmlReaderState* state);
    // "boundsWithStackEntry:readerState:": the `x`, `y`, `width`, `height` attributes, absent 0.
    static GFRect boundsWithStackEntry_readerState(const PFXXmlStackEntry* entry, const PFXHtmlReaderState* state);
    // "affineGeometryWithAffineTransform:appliedToBounds:"
    static Ref<RVDInfoGeometry> affineGeometryWithAffineTransform_appliedToBounds(GFAffineTransform transform,
                                                                                  GFRect bounds);
    // The transform mapping a view box onto bounds about their centres; identity for a view box of zero or
    // non-finite size, or bounds that are not finite.
    static GFAffineTransform transformFromViewBox_toBounds(GFRect viewBox, GFRect bounds);

    // The transform parsers of the drawable readers, which sit above this library and install them as they
    // register; without them a drawable keeps the identity.
    struct TransformParsers {
        GFAffineTransform (*svgMatrix)(const std::string& text) = nullptr;
        GFAffineTransform (*cssTransformList)(const PFSValueList& values, const PFXHtmlReaderState* state,
                                              GFRect bounds) = nullptr;
        // "affineGeometry(w, h, a, b, c, d, tx, ty)" as an info geometry.
        Ref<RVDInfoGeometry> (*affineGeometry)(const std::string& text) = nullptr;
    };
    static const TransformParsers& transformParsers();
    static void installTransformParsers(TransformParsers parsers);

    static void obRegister(OBRegistry&);

protected:
    explicit PFXDrawablePlacement(PFXDrawablePlacementVendor* drawable) : mDrawable(drawable) {}

private:
    // Several drawables placed as one: a group of those that are drawables, fitted to them.
    Ref<OBObject> groupOfInfos(const std::vector<Ref<OBObject>>& infos, PFXHtmlReaderState* state) const;
    void insertInline(const Ref<OBObject>& drawable, PFXHtmlReaderState* state) const;
    void attachByReference(const Ref<OBObject>& drawable, PFXHtmlReaderState* state) const;

    PFXDrawablePlacementVendor* mDrawable = nullptr;  // owns this placement
    int64_t mMode = kModeNone;
    GFRect mBounds{};
    GFAffineTransform mAffineTransform = GFAffineTransformIdentity;
    Ref<RVDInfoGeometry> mInfoGeometry;
    Ref<RVDExteriorTextWrap> mExteriorTextWrap;
    std::string _attachmentId;
};
