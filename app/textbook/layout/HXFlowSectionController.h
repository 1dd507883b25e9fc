#pragma once
// A navigation unit in flow: each content node is one tall flow page, the pages
// stand one below the other, and the reader scrolls through all of them. The
// section controller with flow page controllers and flow section infos: every
// section is shown at once, points map to the page controller under them,
// layout anchors hold the reading position while content is laid out around
// it across neighbouring nodes, and the first line in a rect is cached for the
// navigator.

#include "app/textbook/layout/HXSectionController.h"

#include <string>
#include <vector>

class HXFlowPageController;
class OBRegistry;

class HXFlowSectionController : public HXSectionController {
public:
    // "initWithDelegate:pagePositionController:presentationType:", as the section controller.
    static Ref<HXFlowSectionController> makeWithDelegate_pagePositionController_presentationType(
        HXSectionControllerDelegate* delegate, HXPagePositionController* positioner, HXPresentationType* type);

    // Every section info of the unit in node order, whatever the range.
    std::vector<Ref<HXSectionInfo>> infosToDisplayForRelativePageRange_forceLoad(OBRange range, bool forceLoad) override;
    // Those from the range's location up to its end, as far as they exist.
    std::vector<Ref<HXSectionInfo>> infosToDisplayOnlyForRelativePageRange_forceLoad(OBRange range, bool forceLoad);
    std::vector<Ref<HXFlowPageController>> sortedPageControllers() const;
    HXFlowPageController* flowPageControllerForContentNode(HXModelContentNode* node) const;
    // The first controller whose section holds the point's y (top in, bottom out); else the last one.
    HXFlowPageController* pageControllerForContentOffset(GFPoint offset) const;

    Ref<HXModelStorageAnchor> bodyAnchorForCanvasRect(GFRect rect) override;
    Ref<OBObject> layoutAnchorForContentOffset(GFPoint offset) override;
    void layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(OBObject* anchor, double above, double below,
                                                                       RVDLayoutController* layoutController) override;
    void layoutContentFromBottom_layoutController(double padding, RVDLayoutController* layoutController) override;
    // Answered from the cache for the rect it was last computed for.
    OBRange firstLineInRect_forBodyAnchor(GFRect rect, HXModelStorageAnchor* anchor) override;
    OBRange firstLineCacheRange() const noexcept { return _firstLineCacheRange; }
    void setFirstLineCacheRange(OBRange range) { _firstLineCacheRange = range; }
    GFRect firstLineCacheRect() const noexcept { return _firstLineCacheRect; }
    void setFirstLineCacheRect(GFRect rect) { _firstLineCacheRect = rect; }
    std::string description() const override;

    // A flow page controller asks for its page count while it is being made, before it is the node's.
    uint64_t pageCountForPageController_presentationType(OBObject* pageController, HXPresentationType* type) override;

    static void obRegister(OBRegistry&);

protected:
    Ref<OBObject> newPageControllerForContentNode(HXModelContentNode* node) override;
    Ref<HXSectionInfo> newSectionInfoForContentNode(HXModelContentNode* node) override;
    // The node's flow page: the page controller's desired size.
    GFSize sectionSize(HXModelContentNode* node, bool wait) override;

private:
    using HXSectionController::HXSectionController;
    // The chunk table built and the section's page layout made, so requests lay out on screen.
    void p_preparePageControllerForLayout_layoutController(HXFlowPageController* controller,
                                                           RVDLayoutController* layoutController);
    // The part of a canvas rect over the controller's section, in the section's coordinates.
    static GFRect rectInSection(HXFlowPageController* controller, GFRect rect);

    OBRange _firstLineCacheRange{OBNotFound, 0};
    GFRect _firstLineCacheRect{};
    HXModelContentNode* _nodeBeingMade = nullptr;  // while its page controller is made
};
