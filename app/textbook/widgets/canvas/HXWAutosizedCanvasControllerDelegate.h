#pragma once
// What an autosized canvas asks its owner: the layouts' geometry provider,
// the gesture targets, the final content rectangle, which reps may show menus
// or selections, and the notices around each layout and resize. The last two
// questions are optional.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string>

inline constexpr const char* HXWAutosizedCanvasControllerDelegateProtocol = "HXWAutosizedCanvasControllerDelegate";

class HXWAutosizedCanvasControllerDelegate {
public:
    virtual ~HXWAutosizedCanvasControllerDelegate() = default;
    // "autosizedCanvasController:geometryProviderForLayout:"
    virtual OBObject* autosizedCanvasController_geometryProviderForLayout(OBObject* controller, OBObject* layout) = 0;
    // "autosizedCanvasController:primaryTargetForGesture:"
    virtual Ref<OBObject> autosizedCanvasController_primaryTargetForGesture(OBObject* controller, OBObject* gesture) = 0;
    // "autosizedCanvasController:adjustedBoundsRectForTopLevelBoundsRect:"
    virtual GFRect autosizedCanvasController_adjustedBoundsRectForTopLevelBoundsRect(OBObject* controller, GFRect rect) = 0;
    virtual void autosizedCanvasControllerDidResize(OBObject* controller) = 0;  // "autosizedCanvasControllerDidResize:"
    // "autosizedCanvasController:delegateConformingToProtocol:forRep:"
    virtual OBObject* autosizedCanvasController_delegateConformingToProtocol_forRep(OBObject* controller, const std::string& protocol,
                                                                                    OBObject* rep) = 0;
    // "autosizedCanvasController:allowsEditMenuForRep:"
    virtual bool autosizedCanvasController_allowsEditMenuForRep(OBObject* controller, OBObject* rep) = 0;
    // "allowSelectionPopoverForAutosizedCanvasController:"
    virtual bool allowSelectionPopoverForAutosizedCanvasController(OBObject* controller) = 0;
    // "autosizedCanvasController:allowsSelectionForRep:"
    virtual bool autosizedCanvasController_allowsSelectionForRep(OBObject* controller, OBObject* rep) = 0;
    virtual void autosizedCanvasControllerWillLayout(OBObject* controller) = 0;  // "autosizedCanvasControllerWillLayout:"
    virtual void autosizedCanvasControllerDidLayout(OBObject* controller) = 0;   // "autosizedCanvasControllerDidLayout:"
};

void hxwRegisterAutosizedCanvasProtocols(OBRegistry& r);
