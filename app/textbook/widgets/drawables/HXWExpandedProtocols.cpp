// The expanded presentation's protocols, registered once.

#include "app/textbook/widgets/drawables/HXWExpandedOnlyHosting.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/drawables/HXWExpandedRepController.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFGeometry.h"

OB_REGISTERS_FN(hxwRegisterExpandedProtocols);

void hxwRegisterExpandedProtocols(OBRegistry& r) {
    r.protocol(HXWExpandedOnlyHostingProtocol).required<bool()>("isExpandedOnly").required<void(bool)>("setExpandedOnly:");
    r.protocol(HXWExpandedRepProtocol)
        .required<bool(int64_t)>("expandedHasContentForPanel:")
        .required<std::vector<Ref<OBObject>>(int64_t)>("expandedChildInfosForPanel:")
        .required<void(GFRect, GFRect)>("expandedWidgetLayoutFrameDidChangeFromFrame:toFrame:")
        .required<OBObject*()>("freeTransformableHandler")
        .required<OBObject*()>("animationController")
        .optional<void(OBObject*)>("expandedWillPresentWithController:")
        .optional<void()>("didPresentExpanded")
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
    r.protocol(HXWExpandedRepControllerProtocol)
        .required<void(int64_t, bool)>("expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:")
        .required<OBObject*()>("expandedRepSourceRep")
        .required<void(int64_t, bool, bool, double)>("expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:")
        .required<void()>("expandedRepControllerUpdatePanelVisibility")
        .required<int64_t()>("expandedRepControllerState")
        .required<bool()>("expandedRepControllerHasRoomForPanels");
}
