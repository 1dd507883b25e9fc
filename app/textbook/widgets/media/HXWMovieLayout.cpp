/*
 * Places a movie widget, gives it a transport controller and chooses its control children. The
 * delegate's mode decides whether the frame is the host's bounds or the one the base layout
 * computes from the info; the first geometry pass also creates the controller. The children step
 * then adds a play button or, in a subclass that uses the controller's controls, the layouts the
 * controller supplies. Those controls come back to layoutGeometryForLayout for their place.
 * Setting a delegate invalidates the layout and its children, since both depend on its answers.
 */
#include "app/textbook/widgets/media/HXWMovieLayout.h"

#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/media/HXWAVTransportController.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

OB_REGISTERS(HXWMovieLayout);

// The constructor sets no info, so initWithInfo must follow before the layout is handed out.
Ref<HXWMovieLayout> HXWMovieLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWMovieLayout> layout = adopt(new HXWMovieLayout());
    layout->initWithInfo(info);
    return layout;
}

// The controller lets go of the layout before the layout goes.
HXWMovieLayout::~HXWMovieLayout() { setMediaListener(nullptr); }

// Null when the layout has no info or one of another kind, so callers have to test it.
HXWMovieInfo* HXWMovieLayout::movieInfo() const { return dynamic_cast<HXWMovieInfo*>(info()); }

// The old controller is moved to a local, which keeps it alive until it has been told, even if
// this layout held the last reference. It is told to let go only if it still points at this
// layout; one that has since taken another layout keeps it.
void HXWMovieLayout::setMediaListener(HXWAVTransportController* listener) {
    if (listener == _mediaListener.get()) return;
    Ref<HXWAVTransportController> old = std::move(_mediaListener);
    _mediaListener = Ref<HXWAVTransportController>(listener);
    if (old && old->movieLayoutObject() == this) old->setMovieLayout(nullptr);
}

// Without a delegate the mode is 0, neither expanded nor intro. The cast is there because the
// delegate call takes a layout that is not const.
int64_t HXWMovieLayout::delegateMode() const {
    OBObject* d = delegate();
    return d ? HXWWidgetLayoutDelegate::modeOf(d, const_cast<HXWMovieLayout*>(this)) : 0;
}

// Intro media counts as expanded, so mode 2 makes both this and isIntroMedia true, while the
// expanded mode makes just this one true.
bool HXWMovieLayout::isExpanded() const {
    const int64_t mode = delegateMode();
    return mode == HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded || mode == kIntroMediaMode;
}

bool HXWMovieLayout::isIntroMedia() const { return delegateMode() == kIntroMediaMode; }

bool HXWMovieLayout::isCompactFlowPresentation() const {
    return HXWWidgetLayoutDelegate::isCompactFlowOf(delegate(), const_cast<HXWMovieLayout*>(this));
}

bool HXWMovieLayout::isReflowablePresentation() const {
    return HXWWidgetLayoutDelegate::isReflowablePresentationOf(delegate(), const_cast<HXWMovieLayout*>(this));
}

// The delegate is held weakly, so it may vanish and delegate() then returns null. Both
// invalidations are needed, as mode and bounds shape the frame and the choice of children.
void HXWMovieLayout::setDelegate(OBObject* delegate) {
    _delegate = Weak<OBObject>(delegate);
    invalidate();
    invalidateChildren();
}

// Width over height, so 640 by 360 gives about 1.78. No geometry or a height of 0 gives 0 instead
// of a division by zero, and callers must expect it.
double HXWMovieLayout::aspectRatio() const {
    const GFSize size = geometry() ? geometry()->size() : GFSizeZero;
    return size.height != 0 ? size.width / size.height : 0;
}

// A compact host allows autoplay only in a reflowable presentation. With no delegate, one that
// does not answer the compact question, or one that is not compact, autoplay is allowed.
bool HXWMovieLayout::p_isAutoplayAllowed() const {
    OBObject* d = delegate();
    auto* self = const_cast<HXWMovieLayout*>(this);
    if (d && obRespondsToSelector(d, obSel("widgetLayoutIsCompact:")) && HXWWidgetLayoutDelegate::isCompactOf(d, self))
        return HXWWidgetLayoutDelegate::isReflowablePresentationOf(d, self);
    return true;
}

Ref<RVDLayoutGeometry> HXWMovieLayout::impl_computeLayoutGeometry() { return layoutGeometryFromProvider(); }

// An expanded layout takes the host's bounds and skips the base computation. Otherwise the base
// class is asked by name, starting at RVDLayout, so the call does not come back to this class's
// own override.
Ref<RVDLayoutGeometry> HXWMovieLayout::layoutGeometryFromProvider() {
    Ref<RVDLayoutGeometry> geometry =
        isExpanded() ? RVDLayoutGeometry::makeWithFrame(HXWWidgetLayoutDelegate::boundsOf(delegate()))
                     : obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<RVDLayout>(), OB_SEL("computeLayoutGeometry"));
    // Runs on each geometry pass, but the test for a listener keeps an existing controller from
    // being replaced.
    if (!_mediaListener) HXWAVTransportController::createTransportControllerForLayouts({Ref<OBObject>(this)});
    return geometry;
}

// Chooses the children in one of two ways, by usesTransportControllerControls, which a subclass
// may override.
void HXWMovieLayout::updateMovieChildren() {
    if (!usesTransportControllerControls()) {
        const HXWMovieInfo* movie = movieInfo();
        // A movie that starts by itself needs no play button, so none is made and the children
        // stay as they are.
        if (movie && movie->autoplayEnabled() && p_isAutoplayAllowed()) return;
        // A lone child with the play button's tag is kept, so repeated passes do not swap the
        // button for a new one.
        auto* existing = children().size() == 1 ? dynamic_cast<HXWButtonControlLayout*>(children()[0].get()) : nullptr;
        if (existing && existing->tag() == kMoviePlayButtonTag) return;
        Ref<HXWButtonControlLayout> button = HXWButtonControlLayout::makeWithTag_index(kMoviePlayButtonTag, 0);
        button->invalidate();
        setChildren({button});
        return;
    }
    // While expanded, the controller's controls are not collected and the present children are
    // left alone.
    if (isExpanded()) return;
    std::vector<Ref<RVDAbstractLayout>> next;
    for (const Ref<OBObject>& control : HXWAVTransportController::transportControllerLayoutsForLayouts({Ref<OBObject>(this)}))
        if (auto* layout = dynamic_cast<RVDAbstractLayout*>(control.get())) next.emplace_back(layout);
    // Children are set again only when the list differs in content or order; the layout is
    // invalidated either way.
    if (next != children()) setChildren(std::move(next));
    invalidate();
}

// The controller hears of the removal before the base class handles it, and a layout that never
// had a geometry pass may have no controller to tell.
void HXWMovieLayout::impl_willBeRemovedFromLayoutController(RVDLayoutController* controller) {
    if (_mediaListener) _mediaListener->mediaWillBeRemoved();
    obSendSuper<void>(this, obClassOf<RVDLayout>(), OB_SEL("willBeRemovedFromLayoutController:"), controller);
}

std::vector<Ref<OBObject>> HXWMovieLayout::dependentLayouts() const { return {children().begin(), children().end()}; }

// Centres the button in the layout's own coordinates: at 640 by 360 its origin is (277, 137). A
// side shorter than 86 gives a negative origin, so at 60 the button starts at -13 and sticks out
// equally at both ends.
Ref<RVDLayoutGeometry> HXWMovieLayout::layoutForPlayButton() const {
    const GFSize size = geometry() ? geometry()->size() : GFSizeZero;
    return RVDLayoutGeometry::makeWithFrame(
        {{(size.width - kPlayButtonSize) * 0.5, (size.height - kPlayButtonSize) * 0.5}, {kPlayButtonSize, kPlayButtonSize}});
}

// Answers for controls alone; null or another kind of layout gets null. A plain movie gives its
// centred button place to whichever control asks, while with controller controls the listener
// decides, and without a listener there is no geometry.
Ref<RVDLayoutGeometry> HXWMovieLayout::layoutGeometryForLayout(RVDLayout* layout) {
    if (!layout || !obConformsToProtocol(layout, HXWControlProtocol)) return nullptr;
    if (!usesTransportControllerControls()) return layoutForPlayButton();
    return _mediaListener ? _mediaListener->layoutGeometryForLayout(layout) : nullptr;
}

// The dispatched names are the ones the base layout is called by, as the two super sends above
// show, so they must match its spelling exactly. The factory makes a layout with no info yet.
void HXWMovieLayout::obRegister(OBRegistry& r) {
    using C = HXWMovieLayout;
    r.def<C, RVDLayout>("HXWMovieLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWMovieLayout())); })
        .adopts("RVDLayoutGeometryProvider")
        .adopts("HXWWidgetLayout")
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("updateChildrenFromInfo", &C::impl_updateChildrenFromInfo)
        .dispatched("willBeRemovedFromLayoutController:", &C::impl_willBeRemovedFromLayoutController)
        .dispatched("dependentsRelyOnSize", &C::impl_dependentsRelyOnSize)
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .exposed("usesTransportController", &C::usesTransportController)
        .exposed("usesTransportControllerControls", &C::usesTransportControllerControls)
        .exposed("mediaListener", &C::mediaListener)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isIntroMedia", &C::isIntroMedia)
        .exposed("isCompactFlowPresentation", &C::isCompactFlowPresentation)
        .exposed("isReflowablePresentation", &C::isReflowablePresentation)
        .exposed("aspectRatio", &C::aspectRatio)
        .exposed("p_isAutoplayAllowed", &C::p_isAutoplayAllowed)
        .exposed("layoutGeometryFromProvider", &C::layoutGeometryFromProvider)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("layoutForPlayButton", &C::layoutForPlayButton)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout);
}
