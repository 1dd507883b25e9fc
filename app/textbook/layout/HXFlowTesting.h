#pragma once
// Test support: a content node in flow built in code: one flow page of one body
// box over paragraphs on the test font, the delegate a flow section controller
// would be (compact or not, a canvas origin), and an observer counting the
// height changes it is told of.

#include "app/textbook/layout/HXFlowLayoutObserver.h"
#include "app/textbook/layout/HXFlowPageController.h"
#include "app/textbook/layout/HXLayoutTesting.h"

#include "app/textbook/model/HXModelFlowPageInfo.h"

#include <functional>
#include <optional>

namespace hxflowtest {

struct Observer : HXFlowLayoutObserver {
    int willChange = 0;
    std::vector<double> firstTopsSeen;  // chunk 1's top at each notice: the change has not happened yet
    HXFlowPageController* controller = nullptr;
    GFRect bodyFrame{{30, 40}, {500, 0}};
    std::function<void()> onWillChange;  // what a document view does then (takes an anchor)
    void flowPageControllerWillChangeContentHeight(OBObject*) override {
        ++willChange;
        if (onWillChange) onWillChange();
        if (controller && controller->bodyHints().size() > 1) firstTopsSeen.push_back(controller->bodyHints()[1].top);
    }
    std::function<void()> onBodyFrame;  // asked whenever a chunk's rect is worked out
    GFRect flowPageController_overrideForBodyFrame(OBObject*, GFRect) override {
        if (onBodyFrame) onBodyFrame();
        return bodyFrame;
    }
    std::optional<bool> maxXEdgeObscured;  // answered only when set
    bool respondsToIsEdgeObscured() const override { return maxXEdgeObscured.has_value(); }
    bool flowPageController_isEdgeObscured(OBObject*, int edge) override { return edge == 2 && maxXEdgeObscured.value_or(false); }
};

struct FlowBook : hxlayouttest::Book {
    bool compact = false;
    GFPoint origin{0, 0};
    double pageWidth = kPageSize.width;
    bool scaleFlowLayouts = false;
    Observer observer;
    Ref<HXModelFlowPageInfo> page = HXModelFlowPageInfo::makeWithContext(context.get());
    Ref<HXFlowPageController> controller;

    explicit FlowBook(int paragraphCount = 12, bool compactFlow = false) : compact(compactFlow) {
        setText(hxlayouttest::paragraphs(paragraphCount));
        page->setHasBodyFlow(true);
        page->setAutosizes(true);
        page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, kPageSize));
        page->addBodyBoxInfo_insertContext(HXModelBodyTextInfo::makeWithContext_geometry(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 5}, {200, 90})));
        body->addPageInfo(page);
        pages.push_back(page);
        controller = HXFlowPageController::makeWithDelegate_layoutObserver_contentNode_presentationType(
            this, &observer, nullptr, type.get());
        observer.controller = controller.get();
    }
    ~FlowBook() override { controller->teardown(); }
    bool isCompactFlowPresentationForPageController(OBObject*) override { return compact; }
    GFPoint canvasOriginForPageController(OBObject*) override { return origin; }
    GFSize pageSizeForPagePositionController(HXPagePositionController*) override { return {pageWidth, kPageSize.height}; }
    bool shouldScaleFlowLayoutsForPageController(OBObject*) override { return scaleFlowLayouts; }
};

}  // namespace hxflowtest
