/*
 * Gives the text of the gallery's current caption its place and size, and takes its own height
 * from that text. Margin, position, width and storage are asked of the delegate afresh on each
 * use; only the text layout is kept between passes. A pass takes its child from
 * impl_childrenForLayout, and both the frame here and the frame given to the child come from
 * measuring that text at the same width. Nothing here notices a change in the delegate's answers
 * by itself, so captionStorageUpdated has to be called when the caption changes.
 */
#include "app/textbook/widgets/gallery/HXWGalleryCaptionLayout.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/gallery/HXWGalleryCaptionLayoutDelegate.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWGalleryCaptionLayout);

namespace {
// A gallery's measure that is not finite counts as 0; a negative room as none.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }
double room(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

Ref<HXWGalleryCaptionLayout> HXWGalleryCaptionLayout::makeWithDelegate(OBObject* delegate) {
    Ref<HXWGalleryCaptionLayout> layout = adopt(new HXWGalleryCaptionLayout());
    layout->initWithInfo(nullptr);
    layout->_delegate = Weak<OBObject>(delegate);
    return layout;
}

// Defaulted here and not in the header, where RVWPLayout is only declared while the member Ref has
// to release one.
HXWGalleryCaptionLayout::~HXWGalleryCaptionLayout() = default;

// The cast goes sideways from OBObject to the delegate interface, so it gives null both when the
// gallery's layout is gone and when the object does not implement the interface. The reference
// taken by lock() ends with this statement: the pointer returned keeps nothing alive, so use it at
// once and do not store it.
HXWGalleryCaptionLayoutDelegate* HXWGalleryCaptionLayout::delegate() const {
    return dynamic_cast<HXWGalleryCaptionLayoutDelegate*>(_delegate.lock().get());
}

RVWPStorage* HXWGalleryCaptionLayout::captionStorage() const {
    HXWGalleryCaptionLayoutDelegate* d = delegate();
    return d ? d->galleryCaptionStorage() : nullptr;
}

// A negative margin passes through, since only values that are not finite become 0.
double HXWGalleryCaptionLayout::margin() const {
    HXWGalleryCaptionLayoutDelegate* d = delegate();
    return d ? finiteOrZero(d->galleryCaptionMargin()) : 0;
}

// With a width of 500 and a margin of 20 this is 500 - 40 = 460. With a width of 30 it would be
// -10, which becomes 0.
double HXWGalleryCaptionLayout::textWidth() const {
    HXWGalleryCaptionLayoutDelegate* d = delegate();
    return d ? room(d->galleryCaptionWidth() - 2 * margin()) : 0;
}

// Searches the attached children and does not read _textLayout, so the answer is what the layout
// tree holds now.
RVWPLayout* HXWGalleryCaptionLayout::textLayout() const {
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* text = dynamic_cast<RVWPLayout*>(child.get())) return text;
    return nullptr;
}

// Both calls matter: the frame's height depends on the text, and a text layout belongs to one
// storage, so a new caption needs another child as well as another frame.
void HXWGalleryCaptionLayout::captionStorageUpdated() {
    invalidate();
    invalidateChildren();
}

// The caption's storage is the only child; its text layout is made once per caption.
std::vector<Ref<OBObject>> HXWGalleryCaptionLayout::impl_childrenForLayout() {
    RVWPStorage* storage = captionStorage();
    if (!storage) {
        // Let go here, so a caption that returns after a spell without one gets a new text layout
        // even when its storage is the same.
        _textLayout = nullptr;
        return {};
    }
    // Storages are compared by address, so two items whose captions read alike still get separate
    // text layouts, while repeated passes over one caption reuse the same one.
    if (!_textLayout || _textLayout->storage() != storage) _textLayout = RVWPLayout::makeWithInfo_storage(nullptr, storage);
    return {Ref<OBObject>(_textLayout)};
}

double HXWGalleryCaptionLayout::textHeight(RVWPLayout* text) {
    if (!text || !text->storage()) return 0;
    // Has to come before the measuring below, because the styles decide how tall the text is.
    text->setStyleProvider(styleProviderForLayout(text));
    return room(text->layoutTextInSize({GFFloat(textWidth()), 0}, true).height);
}

// The x of the delegate's position is dropped and the margin used instead: position (7, 310) with
// margin 20 and width 500 gives origin (20, 310) and width 460. Without a caption the frame keeps
// its place and width but is 0 high.
Ref<RVDLayoutGeometry> HXWGalleryCaptionLayout::impl_computeLayoutGeometry() {
    HXWGalleryCaptionLayoutDelegate* d = delegate();
    const double y = d ? finiteOrZero(d->galleryCaptionPosition().y) : 0;
    // textLayout() takes the first match and this loop the last; they agree because
    // impl_childrenForLayout gives at most one child.
    RVWPLayout* last = nullptr;
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* text = dynamic_cast<RVWPLayout*>(child.get())) last = text;
    return RVDLayoutGeometry::makeWithFrame({{GFFloat(margin()), GFFloat(y)}, {GFFloat(textWidth()), GFFloat(textHeight(last))}});
}

// The child's frame is in this layout's own coordinates and starts at (0, 0). The margin is
// already in this layout's frame, and adding it here would shift the text twice. A child that is
// not a text layout gets null.
Ref<RVDLayoutGeometry> HXWGalleryCaptionLayout::layoutGeometryForLayout(RVDLayout* child) {
    auto* text = dynamic_cast<RVWPLayout*>(child);
    if (!text) return nullptr;
    const double height = textHeight(text);
    return RVDLayoutGeometry::makeWithFrame(autosizedFrameForTextLayout_textSize(text, {GFFloat(textWidth()), GFFloat(height)}));
}

// Only the height offered is used: a text size of 300 by 18 in a caption 460 wide gives a frame
// 460 by 18.
GFRect HXWGalleryCaptionLayout::autosizedFrameForTextLayout_textSize(OBObject*, GFSize textSize) {
    return {{0, 0}, {GFFloat(textWidth()), GFFloat(room(textSize.height))}};
}

// The width is bound to the caption's, but the height is left at the drawable maximum so that a
// long caption can wrap and grow downwards.
GFSize HXWGalleryCaptionLayout::maximumFrameSizeForChild(OBObject*) {
    return {GFFloat(textWidth()), RVDMaximumDrawableDimension};
}

OBObject* HXWGalleryCaptionLayout::p_wpLayoutParent() const {
    OBObject* p = parent();
    return p && obConformsToProtocol(p, "RVWPLayoutParent") ? p : nullptr;
}

// The text takes the styles of the text around the gallery, when the gallery sits in text that gives them.
OBObject* HXWGalleryCaptionLayout::styleProviderForLayout(OBObject* layout) {
    return hxwAsk<OBObject*>(p_wpLayoutParent(), "styleProviderForLayout:", layout);
}

// The one column starts at 0 and fills the body: a body width of 300 gives width 300, gap 0 and
// position 0. Either out pointer may be null.
double HXWGalleryCaptionLayout::positionForColumnIndex_bodyWidth_outWidth_outGap(uint64_t index, double bodyWidth, double* outWidth,
                                                                                 double* outGap) {
    // A wrong index is reported but still answered as column 0, so the out values are filled in
    // that case too.
    if (index != 0)
        OBAssertionHandler::reportFormat("-[HXWGalleryCaptionLayout positionForColumnIndex:bodyWidth:outWidth:outGap:]",
                                         "Tamble/Classes/Widgets/Gallery/HXWGalleryCaptionLayout", 138, "unexpected column index");
    if (outWidth) *outWidth = bodyWidth;
    if (outGap) *outGap = 0;
    return 0;
}

// Looked up by name, which spares an include of the rep; the string must match the name the rep
// registers under.
OBClass* HXWGalleryCaptionLayout::impl_repClassOverride() { return obClassNamed("HXWGalleryCaptionRep"); }

// The impl_ methods are private and nothing else in this class calls them, so their dispatched
// entries are what ties them to the names callers use.
void HXWGalleryCaptionLayout::obRegister(OBRegistry& r) {
    using C = HXWGalleryCaptionLayout;
    r.def<C, HXWContainerLayout>("HXWGalleryCaptionLayout")
        .adopts("RVWPLayoutParent")
        .adopts("RVWPColumnMetrics")
        .adopts("RVDLayoutGeometryProvider")
        .dispatched("childrenForLayout", &C::impl_childrenForLayout)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .exposed("delegate", &C::delegateObject)
        .exposed("captionStorageUpdated", &C::captionStorageUpdated)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("autosizeFlagsForTextLayout:", &C::autosizeFlagsForTextLayout)
        .exposed("verticalAlignmentForTextLayout:", &C::verticalAlignmentForTextLayout)
        .exposed("invalidateForAutosizingTextLayout:", &C::invalidateForAutosizingTextLayout)
        .exposed("nonAutosizedFrameForTextLayout:", &C::nonAutosizedFrameForTextLayout)
        .exposed("autosizedFrameForTextLayout:textSize:", &C::autosizedFrameForTextLayout_textSize)
        .exposed("dependentsOfTextLayout:", &C::dependentsOfTextLayout)
        .exposed("repClassForTextLayout:", &C::repClassForTextLayout)
        .exposed("styleProviderForLayout:", &C::styleProviderForLayout)
        .exposed("adjustedInsets", &C::adjustedInsets)
        .exposed("columnCount", &C::columnCount)
        .exposed("widthForColumnIndex:bodyWidth:", &C::widthForColumnIndex_bodyWidth)
        .exposed("gapForColumnIndex:bodyWidth:", &C::gapForColumnIndex_bodyWidth)
        .exposed("alwaysStartsNewTarget", &C::alwaysStartsNewTarget)
        .exposed("shrinkTextToFit", &C::shrinkTextToFit)
        .exposed("columnsAreLeftToRight", &C::columnsAreLeftToRight)
        .exposed("p_wpLayoutParent", &C::p_wpLayoutParent);
}
