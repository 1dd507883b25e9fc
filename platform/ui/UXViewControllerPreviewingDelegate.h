#pragma once
// What a firm press asks of the one who registered for previewing. The first
// two are required; the others are sent only when the delegate answers them:
// "willPresentPreviewViewController:forLocation:inSourceView:" once a preview is
// answered and before it shows, "didDismissPreviewViewController:committing:"
// once it has gone (committing YES after a press through).

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBObject;
class UXPreviewingContext;
class UXView;
class UXViewController;

class UXViewControllerPreviewingDelegate {
public:
    virtual ~UXViewControllerPreviewingDelegate() = default;
    // "previewingContext:viewControllerForLocation:": null shows no preview. The location is
    // in the source view's space.
    virtual Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context,
                                                                              GFPoint location) = 0;
    // "previewingContext:commitViewController:".
    virtual void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) = 0;
    virtual void willPresentPreviewViewController_forLocation_inSourceView(UXViewController*, GFPoint, UXView*) {}
    virtual void didDismissPreviewViewController_committing(UXViewController*, bool) {}
};
