/*
 * Lays out the row of three buttons: makes them once, hands them to the container as additional
 * layouts and answers each one's request for a frame by its tag. Frames are worked out from the
 * row's current width when asked for. The last width seen is kept only to tell when the buttons
 * that depend on it must be placed again. Colours are asked of a weakly held delegate by selector
 * name, with black to fall back on.
 */
#include "app/textbook/widgets/review/HXWReviewControlsLayout.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cmath>

OB_REGISTERS(HXWReviewControlsLayout);

Ref<HXWReviewControlsLayout> HXWReviewControlsLayout::makeWithDelegate(OBObject* delegate) {
    Ref<HXWReviewControlsLayout> layout = adopt(new HXWReviewControlsLayout());
    layout->initWithDelegate(delegate);
    return layout;
}

HXWReviewControlsLayout::~HXWReviewControlsLayout() = default;

// The row has no info of its own, so the base gets null. The delegate is held weakly: once it is
// gone, delegate() gives null and the colours fall back.
void HXWReviewControlsLayout::initWithDelegate(OBObject* delegate) {
    initWithInfo(nullptr);
    _delegate = Weak<OBObject>(delegate);
}

// The width the buttons are placed in: a frame that is not finite or negative reads as 0.
GFFloat HXWReviewControlsLayout::width() const {
    // Before the first layout there is no geometry and the width is 0, so the frames below can
    // start left of the row; the next arrow is then at -31.
    const RVDLayoutGeometry* g = geometry();
    const GFFloat w = g ? g->frame().size.width : 0;
    return std::isfinite(w) && w > 0 ? w : 0;
}

GFRect HXWReviewControlsLayout::prevButtonFrame() const { return {{0, kButtonTop}, {kArrowSide, kButtonHeight}}; }

GFRect HXWReviewControlsLayout::nextButtonFrame() const {
    return {{width() - kArrowSide, kButtonTop}, {kArrowSide, kButtonHeight}};
}

GFRect HXWReviewControlsLayout::checkAnswerButtonFrame() const {
    // Rounded so the button starts on a whole point: at width 400, (400 - 107) * 0.5 is 146.5 and
    // becomes 147.
    return {{std::round((width() - kCheckAnswerWidth) * 0.5f), kButtonTop}, {kCheckAnswerWidth, kButtonHeight}};
}

std::string HXWReviewControlsLayout::buttonFontName() const { return GFFont::systemFont(GFFloat(kButtonFontSize))->name(); }

Ref<RVUColor> HXWReviewControlsLayout::primaryColor() const {
    Ref<RVUColor> colour = hxwAsk<Ref<RVUColor>>(delegate(), "primaryColor");
    return colour ? colour : RVUColor::blackColor();
}

Ref<RVUColor> HXWReviewControlsLayout::disabledPrimaryColor() const {
    Ref<RVUColor> colour = hxwAsk<Ref<RVUColor>>(delegate(), "disabledPrimaryColor");
    return colour ? colour : RVUColor::blackColor()->colorWithAlphaComponent(0.4);
}

void HXWReviewControlsLayout::impl_updateChildrenFromInfo() {
    // Each button is made once and kept through later updates. They are made before the super
    // call, so impl_additionalLayouts already has all three if the container asks during its
    // update. All share the index OBNotFound and are told apart by tag alone.
    if (!_prevButton) _prevButton = HXWButtonControlLayout::makeWithTag_index(kPrevButtonTag, OBNotFound);
    if (!_nextButton) _nextButton = HXWButtonControlLayout::makeWithTag_index(kNextButtonTag, OBNotFound);
    if (!_checkAnswerButton) _checkAnswerButton = HXWButtonControlLayout::makeWithTag_index(kCheckAnswerButtonTag, OBNotFound);
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("updateChildrenFromInfo"));
}

std::vector<Ref<RVDLayout>> HXWReviewControlsLayout::impl_additionalLayouts() {
    std::vector<Ref<RVDLayout>> out;
    // A button not made yet is skipped, so the list is empty before the first update.
    for (HXWButtonControlLayout* button : {_prevButton.get(), _nextButton.get(), _checkAnswerButton.get()})
        if (button) out.emplace_back(button);
    return out;
}

std::vector<Ref<RVDLayout>> HXWReviewControlsLayout::dependentLayouts() const {
    std::vector<Ref<RVDLayout>> out;
    // Read from the container's children and not from the three members, so it tells what is
    // attached now.
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* l = dynamic_cast<RVDLayout*>(child.get())) out.emplace_back(l);
    return out;
}

Ref<RVDLayoutGeometry> HXWReviewControlsLayout::impl_computeLayoutGeometry() {
    // The container settles the row's own geometry first, as the width compared below comes from
    // it.
    Ref<RVDLayoutGeometry> own = obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<HXWContainerLayout>(), OB_SEL("computeLayoutGeometry"));
    // The next and check buttons follow the width.
    const GFFloat w = own ? own->frame().size.width : 0;
    // _placedWidth starts at -1, so a first pass at width 0 also counts as a change. The previous
    // arrow is left out because its frame does not depend on the width. Going from 301 to 400
    // moves the next arrow from 270 to 369, and without the invalidation it could keep its old
    // place.
    if (w != _placedWidth) {
        _placedWidth = w;
        for (HXWButtonControlLayout* button : {_nextButton.get(), _checkAnswerButton.get()})
            if (button) button->invalidateControl();
    }
    return own;
}

Ref<RVDLayoutGeometry> HXWReviewControlsLayout::layoutGeometryForLayout(RVDLayout* child) {
    const auto* control = dynamic_cast<const HXWControl*>(child);
    // A null child fails the cast, so parent() is not called on it. A control with another parent
    // gets no frame, even if its tag matches.
    if (!control || child->parent() != this) return nullptr;
    switch (control->tag()) {
        case kPrevButtonTag: return RVDLayoutGeometry::makeWithFrame(prevButtonFrame());
        case kNextButtonTag: return RVDLayoutGeometry::makeWithFrame(nextButtonFrame());
        case kCheckAnswerButtonTag: return RVDLayoutGeometry::makeWithFrame(checkAnswerButtonFrame());
        default: return nullptr;
    }
}

// Found by name, which must stay the one the rep class registers under.
OBClass* HXWReviewControlsLayout::impl_repClassOverride() { return obClassNamed("HXWReviewControlsRep"); }

void HXWReviewControlsLayout::obRegister(OBRegistry& r) {
    using C = HXWReviewControlsLayout;
    r.def<C, HXWContainerLayout>("HXWReviewControlsLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWReviewControlsLayout())); })
        .adopts("RVDLayoutGeometryProvider")
        .adopts("HXWControl")
        .dispatched("updateChildrenFromInfo", &C::impl_updateChildrenFromInfo)
        .dispatched("additionalLayouts", &C::impl_additionalLayouts)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .exposed("initWithDelegate:", &C::initWithDelegate)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("prevButtonFrame", &C::prevButtonFrame)
        .exposed("nextButtonFrame", &C::nextButtonFrame)
        .exposed("checkAnswerButtonFrame", &C::checkAnswerButtonFrame)
        .exposed("buttonCornerRadius", &C::buttonCornerRadius)
        .exposed("buttonStrokeWidth", &C::buttonStrokeWidth)
        .exposed("buttonFontName", &C::buttonFontName)
        .exposed("buttonFontSize", &C::buttonFontSize)
        .exposed("primaryColor", &C::primaryColor)
        .exposed("disabledPrimaryColor", &C::disabledPrimaryColor)
        .exposed("prevButton", &C::prevButton)
        .exposed("nextButton", &C::nextButton)
        .exposed("checkAnswerButton", &C::checkAnswerButton)
        .exposed("delegate", &C::delegate)
        .exposed("tag", &C::tag)
        .exposed("setTag:", &C::setTag)
        .exposed("index", &C::index)
        .exposed("setIndex:", &C::setIndex);
}
