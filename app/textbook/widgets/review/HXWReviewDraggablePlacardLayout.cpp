/*
 * Sizes a placard from its content and asks the delegate for the insets, the limits and the
 * origin. Content is either text or a picture, and setting one drops the other. Text gets a
 * one-line child layout, which this layout both lists as its child and places. The size is worked
 * out first, because the delegate needs it to choose the origin and the text is centred within it.
 * Nothing computed is stored here, so a change in what the delegate would answer needs an
 * invalidation to show.
 */
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardLayout.h"

#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardLayoutDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageMeasurer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWReviewDraggablePlacardLayout);

namespace {
// Sizes come from the book's data and the text's measure: what is not finite or is negative reads as 0.
double sane(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

// The delegate is kept as a plain pointer and is not retained, so it must outlive the placard. It
// may be null, as it is for the registered factory, and the methods that ask it then fall back to
// zero values.
Ref<HXWReviewDraggablePlacardLayout> HXWReviewDraggablePlacardLayout::makeWithIndex_choice_delegate(
    uint64_t index, HXWReviewChoice* choice, HXWReviewDraggablePlacardLayoutDelegate* delegate) {
    Ref<HXWReviewDraggablePlacardLayout> l = adopt(new HXWReviewDraggablePlacardLayout());
    l->initWithInfo(nullptr);
    l->_index = index;
    l->_choice = Ref<HXWReviewChoice>(choice);
    l->_delegate = delegate;
    return l;
}

HXWReviewDraggablePlacardLayout::~HXWReviewDraggablePlacardLayout() = default;

void HXWReviewDraggablePlacardLayout::setPlacement(int32_t placement) {
    if (placement == _placement) return;
    _placement = placement;
    // Placement enters placardSize only in the text branch, so without text there is no size to
    // work out again.
    if (_contentStorage) invalidatePlacement();
}

void HXWReviewDraggablePlacardLayout::invalidatePlacement() {
    invalidate();
    // The text's frame is derived from the placard's size, so the child has to be measured and
    // placed again too.
    if (_textLayout) {
        _textLayout->invalidateSize();
        _textLayout->invalidate();
    }
}

void HXWReviewDraggablePlacardLayout::setContentStorage(RVWPStorage* storage) {
    // The same storage is skipped only when no picture is set. Passing null while a picture shows
    // still goes on and clears the picture.
    if (storage == _contentStorage.get() && !_contentImage) return;
    _contentStorage = Ref<RVWPStorage>(storage);
    _contentImage = nullptr;
    _textLayout = storage ? RVWPLayout::makeWithInfo_storage(nullptr, storage) : nullptr;
    // One line, to agree with textSize, which measures the text as a single line.
    if (_textLayout) _textLayout->setMaximumLines(1);
    // The text layout was replaced or dropped, so the list from impl_additionalLayouts is out of
    // date as well as the geometry.
    invalidateChildren();
    invalidate();
}

void HXWReviewDraggablePlacardLayout::setContentImage(RVUImage* image) {
    // The mirror of setContentStorage: passing null while text is set still clears the text and
    // its layout.
    if (image == _contentImage.get() && !_contentStorage) return;
    _contentImage = Ref<RVUImage>(image);
    _contentStorage = nullptr;
    _textLayout = nullptr;
    invalidateChildren();
    invalidate();
}

std::string HXWReviewDraggablePlacardLayout::contentImageAccessibilityDescription() const {
    return _choice ? _choice->accessibilityDescription() : std::string();
}

GFEdgeInsets HXWReviewDraggablePlacardLayout::insets() { return _delegate ? _delegate->draggablePlacardLayoutInsets(this) : GFEdgeInsets{0, 0, 0, 0}; }

// The text's own size: its one-line width up to the limit (in the drawer, the cell's text width), centred in the
// placard by textFrame.
GFSize HXWReviewDraggablePlacardLayout::textSize() {
    if (!_contentStorage || !_delegate) return {0, 0};
    const double height = sane(_delegate->draggablePlacardLayoutTextHeight(this));
    double ascent = 0, descent = 0;
    // Only the width is used from the measure; the height comes from the delegate, so placards do
    // not vary in height with their glyphs.
    const double natural = sane(RVWPStorageMeasurer::makeWithStorage(_contentStorage.get())->oneLineTypographicBounds(&ascent, &descent));
    // Rounded up so that a fraction of a point does not cut the last glyph, then limited: a
    // natural width of 41.2 gives 42, or 40 under a limit of 40.
    return {std::min(std::ceil(natural), sane(_delegate->draggablePlacardLayoutTextMaxWidth(this))), height};
}

GFSize HXWReviewDraggablePlacardLayout::placardSize() {
    const GFEdgeInsets in = insets();
    if (_contentImage) {
        GFSize image = _contentImage->size();
        // The delegate may change the picture's size, for example to fit it into a cell. The
        // insets are added afterwards, outside that size.
        if (_delegate) image = _delegate->draggablePlacardLayout_imageSizeForSize(this, image);
        return {in.left + in.right + sane(image.width), in.top + in.bottom + sane(image.height)};
    }
    if (!_contentStorage) return {0, 0};
    const GFSize text = textSize();
    // In the drawer the width ignores the text itself: side insets of 10 and a cell text width of
    // 100 give 120 for short and long answers alike.
    double width = in.left + sane(_delegate ? _delegate->draggablePlacardLayoutTextWidth(this) : 0) + in.right;
    // Elsewhere the placard hugs its text, with the text insets in place of the side insets: a
    // text width of 42 with 8 on each side gives 58. The top and bottom insets apply in both
    // cases.
    if (_placement != kInDrawer) {
        const GFEdgeInsets textInsets = _delegate ? _delegate->draggablePlacardLayoutTextInsets(this) : GFEdgeInsets{0, 0, 0, 0};
        width = text.width + textInsets.left + textInsets.right;
    }
    return {width, in.top + text.height + in.bottom};
}

GFRect HXWReviewDraggablePlacardLayout::textFrame() {
    if (!_contentStorage) return GFRectZero;
    const GFSize text = textSize();
    const GFSize placard = placardSize();
    // A text 42 wide in a placard 120 wide starts at 39. Only the horizontal place is centred;
    // vertically the text starts at the top inset.
    return {{(placard.width - text.width) / 2, insets().top}, text};
}

Ref<RVDLayoutGeometry> HXWReviewDraggablePlacardLayout::layoutGeometryForLayout(RVDLayout* child) {
    // The null test matters when there is no text: the text layout is null then too, and a null
    // child would otherwise compare equal to it.
    if (!child || child != _textLayout.get()) return nullptr;
    return RVDLayoutGeometry::makeWithFrame(textFrame());
}

Ref<RVDLayoutGeometry> HXWReviewDraggablePlacardLayout::impl_computeLayoutGeometry() {
    const GFSize size = placardSize();
    GFPoint origin = _delegate ? _delegate->draggablePlacardLayout_originForSize(this, size) : GFPoint{0, 0};
    // One bad coordinate resets both, so the placard stands at the origin and not at a half-valid
    // point.
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) origin = {0, 0};
    return RVDLayoutGeometry::makeWithFrame({origin, size});
}

// The text layout is made here and has no info behind it, and impl_childInfosForLayout returns
// nothing, so this is how it becomes a child.
std::vector<Ref<RVDLayout>> HXWReviewDraggablePlacardLayout::impl_additionalLayouts() {
    if (!_textLayout) return {};
    return {Ref<RVDLayout>(_textLayout.get())};
}

OBClass* HXWReviewDraggablePlacardLayout::impl_repClassOverride() { return obClassNamed("HXWReviewDraggablePlacardRep"); }

void HXWReviewDraggablePlacardLayout::obRegister(OBRegistry& r) {
    using C = HXWReviewDraggablePlacardLayout;
    // These selectors and signatures mirror the C++ delegate interface, so a change to one has to
    // be made in the other.
    r.protocol("HXWReviewDraggablePlacardLayoutDelegate")
        .required<GFPoint(OBObject*, GFSize)>("draggablePlacardLayout:originForSize:")
        .required<GFEdgeInsets(OBObject*)>("draggablePlacardLayoutInsets:")
        .required<GFEdgeInsets(OBObject*)>("draggablePlacardLayoutTextInsets:")
        .required<double(OBObject*)>("draggablePlacardLayoutTextMaxWidth:")
        .required<double(OBObject*)>("draggablePlacardLayoutTextHeight:")
        .required<double(OBObject*)>("draggablePlacardLayoutTextWidth:")
        .required<GFSize(OBObject*, GFSize)>("draggablePlacardLayout:imageSizeForSize:");
    // The factory stands for a plain init, so a placard can exist with the not-found index, no
    // choice and no delegate.
    r.def<C, HXWContainerLayout>("HXWReviewDraggablePlacardLayout")
        .factory([] { return Ref<OBObject>(makeWithIndex_choice_delegate(OBNotFound, nullptr, nullptr)); })
        .adopts("RVDLayoutGeometryProvider")
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("additionalLayouts", &C::impl_additionalLayouts)
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("placement", &C::placement)
        .exposed("setPlacement:", &C::setPlacement)
        .exposed("invalidatePlacement", &C::invalidatePlacement)
        .exposed("choice", &C::choice)
        .exposed("index", &C::index)
        .exposed("contentTextLayout", &C::contentTextLayout)
        .exposed("contentImageAccessibilityDescription", &C::contentImageAccessibilityDescription);
}
