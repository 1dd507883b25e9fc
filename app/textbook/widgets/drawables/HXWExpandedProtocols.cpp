// The expanded presentation's protocols, registered once.

#include "app/textbook/widgets/drawables/HXWExpandedOnlyHosting.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/drawables/HXWExpandedRepController.h"
#include "app/textbook/widgets/drawables/HXWExpandedTransitionRotationAnimationController.h"
#include "app/textbook/widgets/drawables/HXWExpandedViewController.h"
#include "app/textbook/widgets/drawables/HXWExpandedViewControllerDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <functional>

OB_REGISTERS_FN(hxwRegisterExpandedProtocols);

// Messages are found by their text, so each string must match the selector callers send, down to
// the colons. The template argument gives the signature: one parameter for each colon, in order,
// as in the two GFRect of expandedWidgetLayoutFrameDidChangeFromFrame:toFrame:.
void hxwRegisterExpandedProtocols(OBRegistry& r) {
    // Both selectors are required, so a widget that reports the flag also has to accept a new
    // value for it.
    r.protocol(HXWExpandedOnlyHostingProtocol).required<bool()>("isExpandedOnly").required<void(bool)>("setExpandedOnly:");
    // The five required messages are the pure virtuals of HXWExpandedRep. The optional ones have
    // no C++ member there, so a caller has to test for an answer or supply a default: a rep
    // without expandedContentAllowDoubleTapZoom gets no double-tap zoom, and one without
    // expandedContentMaximumZoomScale is zoomed to twice its scale. The last two are registered
    // for the class side, so they take an info and can be asked without a rep. A message moved
    // from optional to required becomes a duty of every adopting rep.
    r.protocol(HXWExpandedRepProtocol)
        .required<bool(int64_t)>("expandedHasContentForPanel:")
        .required<std::vector<Ref<OBObject>>(int64_t)>("expandedChildInfosForPanel:")
        .required<void(GFRect, GFRect)>("expandedWidgetLayoutFrameDidChangeFromFrame:toFrame:")
        .required<OBObject*()>("freeTransformableHandler")
        .required<OBObject*()>("animationController")
        .optional<void(OBObject*)>("expandedWillPresentWithController:")
        .optional<void()>("didPresentExpanded")
        .optional<void()>("expandedDidAppearPreAnimation")
        .optional<void()>("didPresentExpandedPostCommit")
        .optional<void(bool)>("willExitExpandedFreeTransformDidEnd:")
        .optional<void()>("didExitExpanded")
        .optional<bool()>("expandedPanelStartsVisible")
        .optional<bool()>("expandedPanelAlwaysVisible")
        .optional<int64_t()>("expandedAppearance")
        .optional<void()>("userInteractionDidTakePlace")
        .optional<bool()>("expandedContentHandlesDoubleTapZoomDirectly")
        .optional<void(GFPoint)>("expandedContentHandleDoubleTapZoomDirectlyAtPoint:")
        .optional<bool()>("expandedContentScrollEnabled")
        .optional<double()>("expandedContentMaximumZoomScale")
        .optional<bool()>("expandedContentNonContiguousZoomScale")
        .optional<bool()>("expandedAllowFreeTransform")
        .optional<bool(OBObject*, bool)>("expandedShouldDismissOnChangeFromSizeClassPairWithController:flowMode:")
        .optional<int64_t()>("expandedWhitePointAdaptivityStyle")
        .optional<bool()>("expandedContentAllowPinchZoom")
        .optional<bool()>("expandedContentAllowDoubleTapZoom")
        .optional<GFRect()>("expandedFrameInUnscaledCanvasSize")
        .optional<int64_t(int64_t)>("expandedAppearanceForPanel:")
        .optional<OBObject*(int64_t, OBObject*)>("expandedPanel:primaryTargetForGesture:")
        .optional<int64_t(OBObject*, int64_t, int64_t)>("expandedMaxLineCountForTextLayout:inPanel:withDefault:")
        .optional<OBObject*()>("expandedRotationAnimationController")
        .optional<bool()>("shouldClickDragToPanWhenZoomed")
        .optionalClass<bool(OBObject*, bool)>("expandedAllowsPresentationInExpandedForInfo:isReflowablePresentation:")
        .optionalClass<bool(OBObject*)>("expandedAllowsFreeTransformForInfo:");
    // The required messages mirror the virtuals of HXWExpandedRepController. The optional
    // expandableRepContainsHTMLContent: exists by name only, so it cannot be called through the
    // C++ class and needs a check before it is sent.
    r.protocol(HXWExpandedRepControllerProtocol)
        .required<void(int64_t, bool)>("expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:")
        .required<OBObject*()>("expandedRepSourceRep")
        .required<void(int64_t, bool, bool, double)>("expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:")
        .required<void()>("expandedRepControllerUpdatePanelVisibility")
        .required<int64_t()>("expandedRepControllerState")
        .required<bool()>("expandedRepControllerHasRoomForPanels")
        .optional<void(OBObject*)>("expandableRepContainsHTMLContent:");
    // hxwFollowInBookLink checks for this protocol before it hands over a link, so a presenter
    // that doesn't adopt it gets no handleHyperlinkWithURL: and the link is reported as not taken.
    // The URL is registered as a plain OBObject although the C++ member takes an OBURL.
    r.protocol(HXWExpandedViewControllerProtocol)
        .required<void()>("teardown")
        .required<void(std::function<void()>)>("presentExpandedAnimatedWithCompletionBlock:")
        .required<void(std::function<void()>)>("dismissExpandedAnimatedWithCompletionBlock:")
        .required<void()>("dismissExpandedImmediate")
        .required<void(OBObject*)>("handleHyperlinkWithURL:")
        .required<void()>("invalidate")
        .required<bool()>("isZoomed")
        .required<void()>("handleSingleTap")
        .required<OBObject*()>("delegate")
        .required<void(OBObject*)>("setDelegate:")
        .required<OBObject*()>("documentRoot")
        .required<OBObject*()>("expandedInfo")
        .required<bool()>("isDismissing");
    // Each notice carries the controller as its first argument. The two optional messages have
    // default bodies in the C++ class that return null, so a host that derives from it compiles
    // without them; one that answers only in the runtime may leave them out.
    r.protocol(HXWExpandedViewControllerDelegateProtocol)
        .required<OBObject*(OBObject*)>("expandableRepForInfo:")
        .required<void(OBObject*, OBObject*)>("expandedViewController:handleHyperlinkWithURL:")
        .required<void(OBObject*)>("expandedViewControllerWantsDismiss:")
        .required<void(OBObject*)>("expandedViewControllerWillPresent:")
        .required<void(OBObject*)>("expandedViewControllerDidPresent:")
        .required<void(OBObject*)>("expandedViewControllerWillBeginDismissing:")
        .required<void(OBObject*)>("expandedViewControllerWillDismiss:")
        .required<void(OBObject*)>("expandedViewControllerDidDismiss:")
        .required<void(OBObject*)>("expandedViewControllerDidCancelDismiss:")
        .required<bool()>("inFlowMode")
        .required<bool()>("isUpdatingVisibleViewController")
        .required<UXView*()>("rootSuperview")
        .required<UXViewController*()>("rootSuperviewController")
        .required<UXView*()>("expandedWindowHostView")
        .required<GFSize()>("windowMinSize")
        .required<bool()>("isFreeTransformInProgress")
        .optional<UXLayer*(OBObject*)>("expandedViewControllerLayerToAnimateUnder:")
        .optional<OBObject*(OBObject*, OBObject*, OBObject*, OBObject*)>("expandedViewController:actionForHyperlink:inRep:gesture:");
    // A rotation runs through expandedWillRotateTransition, expandedWillAnimateRotation,
    // expandedDidAnimateRotation and expandedDidRotateTransition; a plain size change sends only
    // expandedWillTransition and expandedDidTransition. The centred scale and translation are
    // asked for in mode 3 alone. All nine messages are required, yet the view controller still
    // reads the mode, scale and translation with defaults of 0, 1 and a zero point.
    r.protocol(HXWExpandedTransitionRotationAnimationControllerProtocol)
        .required<int32_t()>("autoRotationMode")
        .required<double(GFSize, GFSize)>("scaleForCenteredAutoRotateFromSize:toSize:")
        .required<GFPoint(GFSize, GFSize)>("translateForCenteredAutoRotateFromSize:toSize:")
        .required<void(GFSize, GFSize)>("expandedWillRotateTransitionFromSize:toSize:")
        .required<void(GFSize)>("expandedDidRotateTransitionToSize:")
        .required<void(GFSize, GFSize, double)>("expandedWillAnimateRotationFromSize:toSize:duration:")
        .required<void(GFSize)>("expandedDidAnimateRotationToSize:")
        .required<void(GFSize, GFSize)>("expandedWillTransitionFromSize:toSize:")
        .required<void(GFSize)>("expandedDidTransitionToSize:");
}
