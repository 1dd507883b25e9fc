/*
 * Places an image either where its info and parent put it or, when a widget host shows it expanded
 * at the root, fitted into the host's bounds less a margin. The host is held weakly and asked
 * again for its mode on each call, and the layout controller decides how wide the margin is. The
 * same fitting serves the rotation scale, which compares the image's fitted frames in two sizes.
 */
#include "HXImageLayout.h"

#include "RVDLayout+HXAdditions.h"

#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"

#include <algorithm>

OB_REGISTERS(HXImageLayout);

namespace {
// Selectors are optional here: a missing controller, or one that does not respond, counts as no.
bool controllerAnswers(const RVDLayoutController* controller, OBSel selector) {
    return controller && obRespondsToSelector(controller, selector) && obSend<bool>(controller, selector);
}
}  // namespace

Ref<HXImageLayout> HXImageLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXImageLayout> layout = adopt(new HXImageLayout());
    layout->initWithInfo(info);
    return layout;
}

void HXImageLayout::setDelegate(OBObject* delegate) {
    _delegate = Weak<OBObject>(delegate);
    // The mode, and with it the geometry, depends on the host, so a geometry worked out under the
    // previous one must not be kept.
    invalidate();
}

int64_t HXImageLayout::mode() const {
    return HXWWidgetLayoutDelegate::modeOf(_delegate.lock().get(), const_cast<HXImageLayout*>(this));
}

// Intro media counts as expanded too, but goes without the margin.
bool HXImageLayout::isExpanded() const {
    const int64_t m = mode();
    return m == kModeExpanded || m == kModeIntroMedia;
}

bool HXImageLayout::isIntroMedia() const { return mode() == kModeIntroMedia; }

bool HXImageLayout::isCompactFlowPresentation() const {
    return HXWWidgetLayoutDelegate::isCompactFlowOf(_delegate.lock().get(), const_cast<HXImageLayout*>(this));
}

bool HXImageLayout::isReflowablePresentation() const {
    return HXWWidgetLayoutDelegate::isReflowablePresentationOf(_delegate.lock().get(), const_cast<HXImageLayout*>(this));
}

bool HXImageLayout::isInRoot() const { return dynamic_cast<RVDRootLayout*>(parent()) != nullptr; }

// The margin is taken off all four sides. A 1000 by 800 frame leaves 936 by 736 at 32, or 980 by
// 780 at 10. Being compact in one direction is enough for the narrow margin.
double HXImageLayout::p_insetAmount() const {
    if (isIntroMedia()) return 0;
    static const OBSel compactHeight = obSel("layoutIsCompactHeight");
    static const OBSel compactWidth = obSel("layoutIsCompactWidth");
    if (controllerAnswers(layoutController(), compactHeight) || controllerAnswers(layoutController(), compactWidth))
        return 10;
    return 32;
}

// Calls the superclass implementation explicitly. An ordinary send of this selector would be
// dispatched back to the override below, which comes here again through the expanded path and
// would never end.
Ref<RVDLayoutGeometry> HXImageLayout::baseGeometry() {
    return obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<RVDImageLayout>(), OB_SEL("computeLayoutGeometry"));
}

Ref<RVDLayoutGeometry> HXImageLayout::p_expandedLayoutGeometryForFrame(GFRect frame) {
    const GFFloat inset = GFFloat(p_insetAmount());
    return hxLayoutGeometryFittingLayoutGeometry_inFrame(baseGeometry().get(), GFRectInset(frame, inset, inset));
}

Ref<RVDLayoutGeometry> HXImageLayout::impl_computeLayoutGeometry() {
    static const OBSel bounds = obSel("widgetLayoutBounds");
    Ref<OBObject> host = _delegate.lock();
    // All four conditions are needed. An expanded image that is not directly under the root keeps
    // the ordinary geometry, as does one whose host offers no bounds. The strong reference taken
    // above keeps the host alive through both sends.
    if (host && isExpanded() && isInRoot() && obRespondsToSelector(host.get(), bounds))
        return p_expandedLayoutGeometryForFrame(obSend<GFRect>(host.get(), bounds));
    return baseGeometry();
}

// The ratio is taken between fitted frames, not between the two sizes, since the margin stays
// constant while the sizes change. If the image fits at 400 by 200 before and 600 by 300 after,
// the answer is 1.5. The scale passed in is ignored.
double HXImageLayout::scaleForCenteredAutoRotateFromSize_toSize_scale(GFSize from, GFSize to, double) {
    const GFRect before = p_expandedLayoutGeometryForFrame({{0, 0}, from})->frame();
    const GFRect after = p_expandedLayoutGeometryForFrame({{0, 0}, to})->frame();
    // Guards the divisions below; written as a negation, it also catches a width or height that is
    // not a number.
    if (!(before.size.width > 0 && before.size.height > 0)) return 1;
    const float byWidth = float(after.size.width / before.size.width);
    const float byHeight = float(after.size.height / before.size.height);
    // The smaller ratio keeps the scaled image within the new fitted frame in both directions,
    // should the two differ.
    return std::min(byWidth, byHeight);
}

void HXImageLayout::obRegister(OBRegistry& r) {
    using C = HXImageLayout;
    // The geometry override is registered as dispatched, so computeLayoutGeometry sent to an image
    // layout of this class arrives at it.
    r.def<C, RVDImageLayout>("HXImageLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXImageLayout())); })
        .adopts("HXWWidgetLayout")
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isIntroMedia", &C::isIntroMedia)
        .exposed("isCompactFlowPresentation", &C::isCompactFlowPresentation)
        .exposed("isReflowablePresentation", &C::isReflowablePresentation)
        .exposed("isInRoot", &C::isInRoot)
        .exposed("layoutGeometryFromProvider", &C::layoutGeometryFromProvider)
        .exposed("p_insetAmount", &C::p_insetAmount)
        .exposed("p_expandedLayoutGeometryForFrame:", &C::p_expandedLayoutGeometryForFrame)
        .exposed("scaleForCenteredAutoRotateFromSize:toSize:scale:", &C::scaleForCenteredAutoRotateFromSize_toSize_scale)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry);
}
