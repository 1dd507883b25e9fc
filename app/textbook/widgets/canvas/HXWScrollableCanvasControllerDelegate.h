#pragma once
// What a scrollable canvas asks its owner: the inner canvas's size, insets and
// infos, the layouts' geometry provider, hit-test bounds, gesture targets, its
// host, stroke and mask layers, and the menu, selection and link policy. The
// controller asks by message, so an owner reached by name works; the optional
// questions it asks only when answered are named in the registration
// (HXWScrollableCanvasController.cpp).

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <vector>

class RVDInfo;
class UXLayer;

inline constexpr const char* HXWScrollableCanvasControllerDelegateProtocol = "HXWScrollableCanvasControllerDelegate";

class HXWScrollableCanvasControllerDelegate {
public:
    virtual ~HXWScrollableCanvasControllerDelegate() = default;
    virtual GFSize sizeOfCanvasForScrollableCanvasController(OBObject* controller) = 0;  // "sizeOfCanvasForScrollableCanvasController:"
    // "infosChangeForViewportChangeInScrollableCanvasController:"
    virtual bool infosChangeForViewportChangeInScrollableCanvasController(OBObject* controller) = 0;
    // "scrollableCanvasController:infosToDisplayForViewport:"
    virtual std::vector<Ref<RVDInfo>> scrollableCanvasController_infosToDisplayForViewport(OBObject* controller, GFRect viewport) = 0;
    virtual GFEdgeInsets contentInsetsForScrollableCanvasController(OBObject* controller) = 0;  // "contentInsetsForScrollableCanvasController:"
    // "scrollableCanvasController:geometryProviderForLayout:"
    virtual OBObject* scrollableCanvasController_geometryProviderForLayout(OBObject* controller, OBObject* layout) = 0;
    // "scrollableCanvasController:expandBoundsForHitTesting:"
    virtual GFRect scrollableCanvasController_expandBoundsForHitTesting(OBObject* controller, GFRect bounds) = 0;
    // "scrollableCanvasController:primaryTargetForGesture:"
    virtual OBObject* scrollableCanvasController_primaryTargetForGesture(OBObject* controller, OBObject* gesture) = 0;
    virtual OBObject* scrollableCanvasHost() = 0;                                          // "scrollableCanvasHost"
    virtual UXLayer* strokeLayerForScrollableCanvasController(OBObject* controller) = 0;  // "strokeLayerForScrollableCanvasController:"
    virtual UXLayer* maskLayerForScrollableCanvasController(OBObject* controller) = 0;    // "maskLayerForScrollableCanvasController:"
    // "scrollableCanvasController:allowsEditMenuForRep:"
    virtual bool scrollableCanvasController_allowsEditMenuForRep(OBObject* controller, OBObject* rep) = 0;
    // "scrollableCanvasController:shouldBeginEditingHXWPRep:withGesture:"
    virtual bool scrollableCanvasController_shouldBeginEditingHXWPRep_withGesture(OBObject* controller, OBObject* rep,
                                                                                 OBObject* gesture) = 0;
    // "scrollableCanvasController:allowsHyperlinkWithGesture:forRep:"
    virtual bool scrollableCanvasController_allowsHyperlinkWithGesture_forRep(OBObject* controller, OBObject* gesture,
                                                                             OBObject* rep) = 0;
    // "contentsScaleForScrollableCanvasController:"
    virtual double contentsScaleForScrollableCanvasController(OBObject* controller) = 0;
    // "deferViewCreationForScrollableCanvasController:"
    virtual bool deferViewCreationForScrollableCanvasController(OBObject* controller) = 0;
    virtual bool allowSelectionPopover() = 0;  // "allowSelectionPopover"
    // "scrollableCanvasController:actionForHyperlink:inRep:gesture:": an engine two-part action, or none
    virtual Ref<OBObject> scrollableCanvasController_actionForHyperlink_inRep_gesture(OBObject* controller, OBObject* field,
                                                                                      OBObject* rep, OBObject* gesture) = 0;
};
