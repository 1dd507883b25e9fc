#pragma once
// Test support: a unit in flow on a canvas, with a canvas controller of the
// tests' own that shows a settable visible rect and counts the background work
// the flow reps ask of it.

#include "app/textbook/layout/HXFlowPageLayout.h"
#include "app/textbook/layout/HXFlowSectionTesting.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"

namespace hxflowrepstest {

class TCanvasController : public OBObject {
public:
    static Ref<TCanvasController> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TCanvasController, OBObject>("TFlowRepsCanvasController")
                .exposed("visibleUnscaledRect", &TCanvasController::visibleUnscaledRect)
                .exposed("invalidateLayoutInBackground:", &TCanvasController::invalidateLayoutInBackground)
                .exposed("invalidateRepsInBackground", &TCanvasController::invalidateRepsInBackground);
            return true;
        }();
        (void)once;
        return adopt(new TCanvasController());
    }
    GFRect visibleUnscaledRect() const { return visible; }
    void invalidateLayoutInBackground(OBObject* layout) { layoutRequests.emplace_back(layout); }
    void invalidateRepsInBackground() { ++repRequests; }

    GFRect visible{{0, 0}, {500, 300}};
    std::vector<Ref<OBObject>> layoutRequests;
    int repRequests = 0;
};

struct ShownUnit {
    hxflowsectiontest::FlowUnit unit;
    Ref<TCanvasController> controller = TCanvasController::make();
    Ref<RVDCanvas> canvas = RVDCanvas::make();

    explicit ShownUnit(std::vector<int> paragraphCounts) : unit(std::move(paragraphCounts)) {
        canvas->setCanvasController(controller.get());
        unit.host.layoutController = canvas->layoutController();
        std::vector<Ref<RVDInfo>> infos;
        for (const Ref<HXSectionInfo>& info : unit.controller->infosToDisplayForRelativePageRange_forceLoad({0, 1}, false))
            infos.emplace_back(info.get());
        canvas->setInfosToDisplay(infos);
        canvas->layoutIfNeeded();
    }
    ~ShownUnit() {
        canvas->setInfosToDisplay({});
        canvas->layoutIfNeeded();
        unit.host.layoutController = unit.layoutController.get();  // the canvas goes first
    }
    RVDLayout* sectionLayout(size_t node) {
        return canvas->layoutController()->layoutForInfo(unit.controller->sectionInfoForContentNode(unit.nodes[node].get()));
    }
    HXFlowPageLayout* pageLayout(size_t node) {
        RVDLayout* section = sectionLayout(node);
        return section && !section->children().empty() ? dynamic_cast<HXFlowPageLayout*>(section->children()[0].get())
                                                        : nullptr;
    }
    // Lays the unit out from the top of the node by the padding, as the document view does before a layout.
    void layOut(size_t node, double below) {
        unit.page(node).prepareForLayout();
        const GFRect section = unit.page(node).i_rectForSectionLayout();
        Ref<OBObject> anchor = unit.controller->layoutAnchorForContentOffset({10, section.origin.y});
        unit.controller->layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(anchor.get(), 0, below,
                                                                                       canvas->layoutController());
        canvas->layoutIfNeeded();
    }
};

}  // namespace hxflowrepstest
