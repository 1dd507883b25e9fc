#pragma once
// Test support: a navigation unit in flow built in code. Each content node's
// package entry holds paragraphs that the plain reading step, given a flow
// page of one body box, turns into a flow body on the test font (and an
// empty paginated body, so the node is loaded without a background
// pagination). A flow section controller shows the unit; its host is the
// document view it would be, and the layout controller it lays out into is on
// screen.

#include "app/textbook/layout/HXFlowLayoutObserver.h"
#include "app/textbook/layout/HXFlowPageController.h"
#include "app/textbook/layout/HXFlowSectionController.h"
#include "app/textbook/layout/HXLayoutTesting.h"
#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/layout/HXSectionControllerDelegate.h"
#include "app/textbook/layout/HXSectionInfo.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPlainTextReadingStep.h"
#include "platform/core/OBFileManager.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <string>
#include <vector>

namespace hxflowsectiontest {

using hxlayouttest::paragraphs;

inline constexpr GFSize kPageSize{500, 600};

// The entry's text as the plain reading step's flow body (8 points), given one flow page with one body box, and an
// empty paginated body.
inline bool readFlowPage(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm form,
                         HXContentLoadResult& result) {
    static const HXModelContentLoadOperation::ReadingStep plain = HXPlainTextReadingStep("", 8);
    if (!plain(operation, form, result) || result.bodies.empty()) return false;
    RVPObjectContext* context = operation->contentNode()->context();
    Ref<HXModelFlowPageInfo> page = HXModelFlowPageInfo::makeWithContext(context);
    page->setHasBodyFlow(true);
    page->setAutosizes(true);
    page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, kPageSize));
    page->addBodyBoxInfo_insertContext(HXModelBodyTextInfo::makeWithContext_geometry(
        context, RVDInfoGeometry::makeWithPosition_size_angle({30, 40}, {440, 500})));
    result.bodies.front().second->addPageInfo(page);
    result.bodies.emplace_back(HXPresentationType::paginatedPresentationTypeInContext(context),
                               HXModelContentNodeBody::makeWithContext(context));
    return true;
}

// The document view's flow observer: the chunks start 40 below the page's top, 30 in.
class TObserver : public OBObject, public HXFlowLayoutObserver {
public:
    void flowPageControllerWillChangeContentHeight(OBObject*) override { ++willChange; }
    GFRect flowPageController_overrideForBodyFrame(OBObject*, GFRect frame) override {
        return {{30, 40}, {frame.size.width, 0}};
    }
    int willChange = 0;
};

struct Host : HXSectionControllerDelegate, HXPagePositionControllerDelegate {
    Ref<TObserver> observer = adopt(new TObserver());
    RVDLayoutController* layoutController = nullptr;
    HXDocumentRoot* root = nullptr;
    int needsLayout = 0;

    HXDocumentRoot* documentRootForSectionController(HXSectionController*) override { return root; }
    void sectionControllerNeedsLayout(HXSectionController*) override { ++needsLayout; }
    void sectionController_didLoadContentNode_presentationType(HXSectionController*, HXModelContentNode*,
                                                               HXPresentationType*) override {}
    void sectionControllerInfosDidChange(HXSectionController*) override {}
    void showCorruptDocumentAlertForSectionController(HXSectionController*) override {}
    OBObject* flowLayoutObserverForSectionController(HXSectionController*) override { return observer.get(); }
    bool isCompactWidthForSectionController(HXSectionController*) override { return false; }
    bool isCompactHeightForSectionController(HXSectionController*) override { return false; }
    bool isCompactFlowPresentationForSectionController(HXSectionController*) override { return false; }
    bool displaySinglePageChapterSeparately(HXSectionController*) override { return false; }
    bool isTwoUpForSectionController(HXSectionController*) override { return false; }
    bool allowsDescendersToClipForSectionController(HXSectionController*) override { return false; }
    bool shouldAllowFinishingPartionedAttachmentLayoutForSectionController(HXSectionController*) override { return true; }
    bool shouldScaleFlowLayoutsForSectionController(HXSectionController*) override { return false; }
    RVDLayoutController* layoutControllerForSectionController(HXSectionController*) override { return layoutController; }
    GFSize pageSizeForPagePositionController(HXPagePositionController*) override { return kPageSize; }
};

// A unit of content nodes holding the given paragraph counts, loaded, shown by a flow section controller.
struct FlowUnit {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXPresentationType> flow = HXPresentationType::flowPresentationTypeInContext_pageSize(context.get(), kPageSize);
    std::vector<Ref<HXModelContentNode>> nodes;
    Host host;
    Ref<HXFlowSectionController> controller;
    Ref<OBObject> canvas = adopt(new OBObject());  // stands for the canvas: the layout controller is on screen
    Ref<RVDLayoutController> layoutController = RVDLayoutController::makeWithCanvas(canvas.get());

    explicit FlowUnit(std::vector<int> paragraphCounts) {
        GFFont::setUsesTestMetrics(true);
        HXModelContentLoadOperation::setReadingStep(readFlowPage);
        Ref<HXModelContainerNode> top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
        for (size_t i = 0; i < paragraphCounts.size(); ++i) {
            const std::string entry = "n" + std::to_string(i) + ".xhtml";
            OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/" + entry,
                                                              OBData::fromString(paragraphs(paragraphCounts[i])));
            Ref<HXModelContentNode> node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context.get());
            node->setNodeGUID("node-" + std::to_string(i));
            node->setOrivanePubURL(folder->path());
            node->setOrivanePubRelativePath(entry);
            top->addNode(node);
            nodes.push_back(node);
        }
        root->setRootNode(top);
        root->documentDidLoad();
        for (const Ref<HXModelContentNode>& node : nodes) {
            node->startLoading();
            node->waitUntilFinishedLoading();
        }
        host.root = root.get();
        host.layoutController = layoutController.get();
        Ref<HXPagePositionController> positioner = HXPagePositionController::flowPositionerWithDelegate(&host);
        controller = HXFlowSectionController::makeWithDelegate_pagePositionController_presentationType(
            &host, positioner.get(), flow.get());
        controller->setCurrentNavigationUnit(HXNavigationUnit::makeWithContext_contentNodes(context.get(), nodes).get());
    }
    ~FlowUnit() {
        layoutController->setInfos({});
        layoutController->validateLayouts();
        controller->teardown();
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
        GFFont::setUsesTestMetrics(false);
    }
    HXFlowPageController& page(size_t i) { return *controller->flowPageControllerForContentNode(nodes[i].get()); }
    // The unit's sections laid out (each a flow section layout without its page layout yet).
    void showSections() {
        std::vector<Ref<RVDInfo>> infos;
        for (const Ref<HXSectionInfo>& info : controller->infosToDisplayForRelativePageRange_forceLoad({0, 1}, false))
            infos.emplace_back(info.get());
        layoutController->setInfos(infos);
        layoutController->validateLayouts();
    }
    // How many chunks of a node are laid out (measured: no longer at the estimate).
    int measuredChunks(size_t i) {
        int count = 0;
        for (const HXFlowPageController::BodyHint& hint : page(i).bodyHints())
            count += hint.height != HXFlowPageController::kEstimatedChunkHeight;
        return count;
    }
};

}  // namespace hxflowsectiontest
