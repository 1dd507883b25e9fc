/*
 * Turns scroll offsets, anchors and padding into work for the flow page controllers of the current
 * content nodes. An offset selects a controller by its section rect, and canvas rects are clipped
 * and shifted into that section before they are passed on. Layout starts at the anchor's
 * controller and spreads to its neighbours until the padding is used up, with each controller
 * prepared just before its turn. Missing objects are reported and end the step without an
 * exception. The state set here is the node whose controller is being made and the first line
 * found last.
 */
#include "HXFlowSectionController.h"

#include "HXFlowLayoutAnchor.h"
#include "HXFlowPageController.h"
#include "HXFlowSectionInfo.h"
#include "HXFlowSectionLayout.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"

#include <algorithm>
#include <cstdio>

OB_REGISTERS(HXFlowSectionController);

// The selector is joined to its neighbours as adjacent string literals, so it has to be a literal
// and not a variable.
#define HX_REPORT(selector, ...) OB_REPORT("-[HXFlowSectionController " selector "]", __VA_ARGS__)

Ref<HXFlowSectionController> HXFlowSectionController::makeWithDelegate_pagePositionController_presentationType(
    HXSectionControllerDelegate* delegate, HXPagePositionController* positioner, HXPresentationType* type) {
    return adopt(new HXFlowSectionController(delegate, positioner, type));
}

Ref<OBObject> HXFlowSectionController::newPageControllerForContentNode(HXModelContentNode* node) {
    OBObject* observer = delegate() ? delegate()->flowLayoutObserverForSectionController(this) : nullptr;
    // Set while the controller is being constructed, because a page count may be asked for before
    // the controller can be looked up by its node. It is cleared straight afterwards so that later
    // counts take the usual route.
    _nodeBeingMade = node;
    Ref<HXFlowPageController> controller = HXFlowPageController::makeWithDelegate_layoutObserver_contentNode_presentationType(
        this, dynamic_cast<HXFlowLayoutObserver*>(observer), node, presentationType());
    _nodeBeingMade = nullptr;
    return controller;
}

Ref<HXSectionInfo> HXFlowSectionController::newSectionInfoForContentNode(HXModelContentNode*) {
    Ref<HXFlowSectionInfo> info = HXFlowSectionInfo::make();
    info->setPresentationType(presentationType());
    return info;
}

// During construction the count comes from the node itself. Once a controller is registered for
// that node, or when none is being made, the base class answers.
uint64_t HXFlowSectionController::pageCountForPageController_presentationType(OBObject* pageController,
                                                                               HXPresentationType* type) {
    if (_nodeBeingMade && !pageControllerObjectForContentNode(_nodeBeingMade))
        return _nodeBeingMade->pageCountForPresentationType(type);
    return HXSectionController::pageCountForPageController_presentationType(pageController, type);
}

// Gives null for a null node, for a node without a controller and for a controller of another
// type, so callers have one check to make.
HXFlowPageController* HXFlowSectionController::flowPageControllerForContentNode(HXModelContentNode* node) const {
    return node ? dynamic_cast<HXFlowPageController*>(pageControllerObjectForContentNode(node)) : nullptr;
}

GFSize HXFlowSectionController::sectionSize(HXModelContentNode* node, bool) {
    HXFlowPageController* controller = flowPageControllerForContentNode(node);
    return controller ? controller->desiredPageSizeForRelativePageIndex(0) : GFSize{};
}

// Keeps the order of currentContentNodes() and leaves out nodes without a flow controller, so an
// index here need not match the index of the node.
std::vector<Ref<HXFlowPageController>> HXFlowSectionController::sortedPageControllers() const {
    std::vector<Ref<HXFlowPageController>> out;
    for (const Ref<HXModelContentNode>& node : currentContentNodes())
        if (HXFlowPageController* controller = flowPageControllerForContentNode(node.get()))
            out.emplace_back(controller);
    return out;
}

// Both parameters are ignored: the infos of all current nodes are returned, whatever range is
// asked for.
std::vector<Ref<HXSectionInfo>> HXFlowSectionController::infosToDisplayForRelativePageRange_forceLoad(OBRange, bool) {
    std::vector<Ref<HXSectionInfo>> infos;
    for (const Ref<HXModelContentNode>& node : currentContentNodes())
        if (HXSectionInfo* info = sectionInfoForContentNode(node.get())) infos.emplace_back(info);
    return infos;
}

std::vector<Ref<HXSectionInfo>> HXFlowSectionController::infosToDisplayOnlyForRelativePageRange_forceLoad(OBRange range,
                                                                                                        bool forceLoad) {
    std::vector<Ref<HXSectionInfo>> all = infosToDisplayForRelativePageRange_forceLoad(range, forceLoad);
    // Both ends are clamped to the list. With 3 infos, location 1 and a huge length give 1 to 3,
    // while location 5 gives 3 to 3, an empty result.
    const uint64_t first = std::min<uint64_t>(range.location, all.size());
    const uint64_t last = first + std::min<uint64_t>(range.length, all.size() - first);  // a huge length does not wrap
    return {all.begin() + int64_t(first), all.begin() + int64_t(last)};
}

// The bottom edge is exclusive, so an offset where two sections meet belongs to the lower one.
// With sections at 0 to 1000 and 1000 to 1800, offset 1000 gives the second. An offset inside no
// section falls back to the last controller, and null means there are no controllers.
HXFlowPageController* HXFlowSectionController::pageControllerForContentOffset(GFPoint offset) const {
    const std::vector<Ref<HXFlowPageController>> controllers = sortedPageControllers();
    for (const Ref<HXFlowPageController>& controller : controllers) {
        const GFRect section = controller->i_rectForSectionLayout();
        if (offset.y >= GFRectGetMinY(section) && offset.y < GFRectGetMaxY(section)) return controller.get();
    }
    return controllers.empty() ? nullptr : controllers.back().get();
}

// Clips first, then shifts. For a section at y 1000 with height 800, a rect from 900 to 1200 is
// cut to 1000 to 1200 and becomes 0 to 200.
GFRect HXFlowSectionController::rectInSection(HXFlowPageController* controller, GFRect rect) {
    const GFRect section = controller->i_rectForSectionLayout();
    return GFRectOffset(GFRectIntersection(rect, section), -section.origin.x, -section.origin.y);
}

void HXFlowSectionController::p_preparePageControllerForLayout_layoutController(HXFlowPageController* controller,
                                                                               RVDLayoutController* layoutController) {
    // Preparation comes before the lookup, so it has happened even when the section layout turns
    // out to be missing. A null layout controller, a missing info and a layout of another type all
    // end in the same report.
    controller->prepareForLayout();
    HXSectionInfo* info = sectionInfoForContentNode(controller->contentNode());
    auto* layout = layoutController && info ? dynamic_cast<HXFlowSectionLayout*>(layoutController->layoutForInfo(info))
                                            : nullptr;
    if (!layout) {
        HX_REPORT("p_preparePageControllerForLayout:layoutController:", "invalid nil value for '%s'", "sectionLayout");
        return;
    }
    layout->ensurePageLayoutCreated();
}

// The rect's origin alone selects the controller; whatever reaches into a neighbouring section is
// clipped away. Passing true asks for the closest body when the rect hits none.
Ref<HXModelStorageAnchor> HXFlowSectionController::bodyAnchorForCanvasRect(GFRect rect) {
    HXFlowPageController* controller = pageControllerForContentOffset(rect.origin);
    if (!controller) {
        HX_REPORT("bodyAnchorForCanvasRect:", "invalid nil value for '%s'", "pageController");
        return nullptr;
    }
    return controller->bodyAnchorForRect_onMissReturnClosestBody(rectInSection(controller, rect), true);
}

Ref<OBObject> HXFlowSectionController::layoutAnchorForContentOffset(GFPoint offset) {
    HXFlowPageController* controller = pageControllerForContentOffset(offset);
    if (!controller) {
        HX_REPORT("layoutAnchorForContentOffset:", "invalid nil value for '%s'", "pageController");
        return nullptr;
    }
    Ref<HXFlowLayoutAnchor> anchor = HXFlowLayoutAnchor::makeWithPageController_absoluteOffset(controller, offset);
    if (!anchor) HX_REPORT("layoutAnchorForContentOffset:", "invalid nil value for '%s'", "anchor");
    return anchor;
}

void HXFlowSectionController::layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(
    OBObject* object, double above, double below, RVDLayoutController* layoutController) {
    auto* anchor = dynamic_cast<HXFlowLayoutAnchor*>(object);
    if (!anchor) {
        HX_REPORT("layoutContentAtLayoutAnchor:padAbove:padBelow:layoutController:", "invalid nil value for '%s'",
                  "layoutAnchor");
        return;
    }
    const std::vector<Ref<HXFlowPageController>> controllers = sortedPageControllers();
    // Matched by identity, so an anchor whose controller is not among the current nodes is
    // rejected before anything is laid out.
    const auto at = std::find_if(controllers.begin(), controllers.end(),
                                 [&](const Ref<HXFlowPageController>& c) { return c.get() == anchor->pageController(); });
    if (at == controllers.end()) {
        HX_REPORT("layoutContentAtLayoutAnchor:padAbove:padBelow:layoutController:",
                  "layout anchor is from another navigation unit");
        return;
    }
    p_preparePageControllerForLayout_layoutController(at->get(), layoutController);
    (*at)->layoutContentAtLayoutAnchor_padAbove_padBelow(anchor, &above, &below);
    // above was reduced by the call before, so a neighbour gets what is left: if 150 of 400 points
    // were found, the previous controller is asked for 250. It fills from its bottom, the end
    // nearest the anchor. The iterator steps back before use because it starts on the anchor's own
    // controller.
    for (auto before = at; above > 0 && before != controllers.begin();) {
        --before;
        p_preparePageControllerForLayout_layoutController(before->get(), layoutController);
        (*before)->layoutContentFromBottom(&above);
    }
    // The same walk downwards, filling each section from its top. Controllers beyond the point
    // where the padding runs out are not even prepared.
    for (auto after = at + 1; below > 0 && after != controllers.end(); ++after) {
        p_preparePageControllerForLayout_layoutController(after->get(), layoutController);
        (*after)->layoutContentFromTop(&below);
    }
}

void HXFlowSectionController::layoutContentFromBottom_layoutController(double padding,
                                                                       RVDLayoutController* layoutController) {
    const std::vector<Ref<HXFlowPageController>> controllers = sortedPageControllers();
    // Walks from the last section upwards. Each call reduces padding, and a value of zero or less
    // at the start does nothing.
    for (auto it = controllers.rbegin(); padding > 0 && it != controllers.rend(); ++it) {
        p_preparePageControllerForLayout_layoutController(it->get(), layoutController);
        (*it)->layoutContentFromBottom(&padding);
    }
}

OBRange HXFlowSectionController::firstLineInRect_forBodyAnchor(GFRect rect, HXModelStorageAnchor* anchor) {
    // A repeated query with an equal rect is answered from the cache. A cached location of
    // OBNotFound does not count as a hit, so a failed search is tried again.
    if (GFRectEqualToRect(rect, _firstLineCacheRect) && _firstLineCacheRange.location != OBNotFound)
        return _firstLineCacheRange;
    HXFlowPageController* controller = anchor ? flowPageControllerForContentNode(anchor->contentNode().get()) : nullptr;
    if (!controller) {
        HX_REPORT("firstLineInRect:forBodyAnchor:", "invalid nil value for '%s'", "pageController");
        return {OBNotFound, 0};
    }
    // The search uses section coordinates, but the cache keeps the canvas rect as it was passed
    // in, because the next call compares it before any conversion.
    _firstLineCacheRange = controller->firstLineInRect_fromCharIndex(rectInSection(controller, rect), anchor->range().location);
    _firstLineCacheRect = rect;
    return _firstLineCacheRange;
}

std::string HXFlowSectionController::description() const {
    std::string list = "(";
    const std::vector<Ref<HXFlowPageController>> controllers = sortedPageControllers();
    for (size_t i = 0; i < controllers.size(); ++i) list += (i ? ", " : "") + controllers[i]->description();
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<HXFlowSectionController=" + std::string(address) + " pageControllers=" + list + ")>";
}

void HXFlowSectionController::obRegister(OBRegistry& r) {
    using C = HXFlowSectionController;
    // The exposed names are strings separate from the member pointers, so renaming a method leaves
    // its exposed name as it is.
    r.def<C, HXSectionController>("HXFlowSectionController")
        .exposed("sortedPageControllers", &C::sortedPageControllers)
        .exposed("pageControllerForContentOffset:", &C::pageControllerForContentOffset)
        .exposed("firstLineCacheRange", &C::firstLineCacheRange)
        .exposed("setFirstLineCacheRange:", &C::setFirstLineCacheRange)
        .exposed("firstLineCacheRect", &C::firstLineCacheRect)
        .exposed("setFirstLineCacheRect:", &C::setFirstLineCacheRect)
        .exposed("description", &C::description);
}
