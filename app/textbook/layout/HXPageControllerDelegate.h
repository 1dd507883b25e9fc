#pragma once
// Who a paginated page controller works for (the section controller, or the
// background pagination's operation): the node's pages and storage, where the
// section stands on the canvas, and the layout controller that shows pages.
// The last two operations are optional; their defaults answer "no" and zero.

#include "platform/draw/GFGeometry.h"

#include <cstdint>

class HXModelPageInfo;
class HXPagePositionController;
class HXPresentationType;
class HXWPStorage;
class OBObject;
class RVDLayoutController;

class HXPageControllerDelegate {
public:
    virtual ~HXPageControllerDelegate() = default;

    virtual HXPagePositionController* pagePositionControllerForPageController(OBObject* pageController) = 0;
    virtual OBObject* accessControllerForPageController(OBObject* pageController) = 0;
    virtual void pageControllerNeedsLayout(OBObject* pageController) = 0;
    virtual GFPoint canvasOriginForPageController(OBObject* pageController) = 0;
    virtual bool isCompactFlowPresentationForPageController(OBObject* pageController) = 0;
    virtual uint64_t pageCountForNavigationUnitForPageController(OBObject* pageController) = 0;
    virtual bool displaySinglePageChapterSeparatelyForPageController(OBObject* pageController) = 0;
    virtual bool isTwoUpForNavigationUnitForPageController(OBObject* pageController) = 0;
    virtual uint64_t pageCountForPageController_presentationType(OBObject* pageController, HXPresentationType* type) = 0;
    virtual HXWPStorage* bodyStorageForPageController_presentationType(OBObject* pageController,
                                                                        HXPresentationType* type) = 0;
    virtual HXModelPageInfo* pageInfoForPageController_pageIndex_presentationType(OBObject* pageController,
                                                                                   uint64_t index,
                                                                                   HXPresentationType* type) = 0;
    virtual bool pageController_needsAnnotationSourceForLayout(OBObject* pageController, OBObject* layout) = 0;
    virtual bool allowsDescendersToClipForPageController(OBObject* pageController) = 0;
    virtual bool shouldAllowFinishingPartionedAttachmentLayoutForPageController(OBObject* pageController) = 0;
    virtual bool shouldScaleFlowLayoutsForPageController(OBObject* pageController) = 0;
    virtual RVDLayoutController* layoutControllerForPageController(OBObject* pageController) = 0;

    // Optional: added to the section's origin.
    virtual bool respondsToCanvasOriginDelta() const { return false; }
    virtual GFPoint canvasOriginDeltaForPageController(OBObject* pageController) {
        (void)pageController;
        return {};
    }
    // Optional: each laid-out page's first and end character written into its page info.
    virtual bool respondsToWantsPageCharIndicesFilled() const { return false; }
    virtual bool wantsPageCharIndicesFilledForPageController(OBObject* pageController) {
        (void)pageController;
        return false;
    }
};
