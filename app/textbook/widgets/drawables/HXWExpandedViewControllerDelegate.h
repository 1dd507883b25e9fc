#pragma once
// The document view, as the expanded presentation it made asks it: the rep on
// the page for an info, where the expanded view goes, and the notices of the
// presentation's steps. The controller asks by name, so a host of another
// folder that answers in the runtime only is served as well; the optional
// messages are asked only of a host that answers them.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBURL;
class UXLayer;
class UXView;
class UXViewController;

inline constexpr const char* HXWExpandedViewControllerDelegateProtocol = "HXWExpandedViewControllerDelegate";

class HXWExpandedViewControllerDelegate {
public:
    virtual ~HXWExpandedViewControllerDelegate() = default;
    virtual OBObject* expandableRepForInfo(OBObject* info) = 0;                            // "expandableRepForInfo:"
    virtual void expandedViewController_handleHyperlinkWithURL(OBObject* controller, OBURL* url) = 0;
    virtual void expandedViewControllerWantsDismiss(OBObject* controller) = 0;
    virtual void expandedViewControllerWillPresent(OBObject* controller) = 0;
    virtual void expandedViewControllerDidPresent(OBObject* controller) = 0;
    virtual void expandedViewControllerWillBeginDismissing(OBObject* controller) = 0;
    virtual void expandedViewControllerWillDismiss(OBObject* controller) = 0;
    virtual void expandedViewControllerDidDismiss(OBObject* controller) = 0;
    virtual void expandedViewControllerDidCancelDismiss(OBObject* controller) = 0;
    virtual bool inFlowMode() = 0;
    virtual bool isUpdatingVisibleViewController() = 0;
    virtual UXView* rootSuperview() = 0;                      // the view the expanded view goes into
    virtual UXViewController* rootSuperviewController() = 0;  // its parent view controller
    virtual UXView* expandedWindowHostView() = 0;
    virtual GFSize windowMinSize() = 0;
    virtual bool isFreeTransformInProgress() = 0;
    // Optional.
    virtual UXLayer* expandedViewControllerLayerToAnimateUnder(OBObject*) { return nullptr; }
    // "expandedViewController:actionForHyperlink:inRep:gesture:"
    virtual OBObject* expandedViewController_actionForHyperlink_inRep_gesture(OBObject*, OBObject*, OBObject*, OBObject*) {
        return nullptr;
    }
};
