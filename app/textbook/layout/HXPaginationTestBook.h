#pragma once
// Test support: a book of content nodes built in code whose package entries
// hold flow text only (each node one chapter), read by a reading step of the
// tests' own, with its document root, a flow and a paginated type on the test
// font, and the observers the re-pagination controller tells.

#include "app/textbook/layout/HXLayoutTesting.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/layout/HXReflowablePaginationControllerObserver.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXPlainTextReadingStep.h"
#include "app/textbook/model/HXReflowablePaginationControllerPaginationCompletionObserver.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace hxpaginationtest {

using hxlayouttest::paragraphs;

// The importer's reading step for these tests: the entry's text becomes a flow body only, on the test font;
// an entry reading "broken" fails to load.
inline bool readFlowBody(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm form,
                         HXContentLoadResult& result) {
    std::optional<OBData> data = operation->readEntryData();
    if (!data || (data->length() == 6 && std::string(reinterpret_cast<const char*>(data->bytes()), 6) == "broken")) return false;
    static const HXModelContentLoadOperation::ReadingStep plain = HXPlainTextReadingStep("", 8);
    return plain(operation, form, result);
}

// A book's description as the document object gives it, answered by name.
class TDescription : public OBObject {
public:
    static Ref<TDescription> make(std::string assetID) {
        static bool once = (OBRegistry::shared()
                                .def<TDescription, OBObject>("TPaginationBookDescription")
                                .exposed("databaseKey", &TDescription::databaseKey)
                                .exposed("bookVersionString", &TDescription::bookVersionString),
                            true);
        (void)once;
        Ref<TDescription> d = adopt(new TDescription());
        d->assetID = std::move(assetID);
        return d;
    }
    std::string databaseKey() { return assetID; }
    std::string bookVersionString() { return "1.0"; }
    std::string assetID;
};

struct Event {
    std::string node;  // empty for a completion-state change
    double progress;
    bool complete;
};

class TObserver : public OBObject, public HXReflowablePaginationControllerObserver {
public:
    void paginationController_paginationResultChanged_forContentNode_paginationProgress_paginationComplete(
        OBObject*, HXModelContentNodeReflowablePaginationResults*, HXModelContentNode* node, double progress,
        bool complete) override {
        offMain += !OBThread::isMainThread();
        events.push_back({node->nodeGUID(), progress, complete});
    }
    void paginationController_paginationCompleteStateChangedTo(OBObject*, bool complete) override {
        offMain += !OBThread::isMainThread();
        events.push_back({"", 0, complete});
        if (complete) ++completions;
    }
    std::vector<Event> events;
    int offMain = 0;
    int completions = 0;
};

class TWaiter : public OBObject, public HXReflowablePaginationControllerPaginationCompletionObserver {
public:
    void paginationController_paginatedBody_forPresentationType(OBObject*, HXModelContentNodeBody*, HXPresentationType*) override {
        ++calls;
    }
    std::atomic<int> calls{0};
};

// Three chapters of one content node each, whose entries hold flow text of different lengths.
struct Book {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXPresentationType> flow = HXPresentationType::flowPresentationTypeInContext(context.get());
    Ref<HXPresentationType> target = HXPresentationType::paginatedPresentationTypeInContext_pageSize(context.get(), {200, 100});
    std::vector<Ref<HXModelContentNode>> nodes;
    Ref<TObserver> observer = adopt(new TObserver());

    // Chapter c holds texts[c] (by default three chapters of 8, 14 and 20 paragraphs); the broken one fails to load.
    explicit Book(std::string assetID = "book-1", int broken = -1, std::vector<std::string> texts = {}) {
        if (texts.empty())
            for (int c = 0; c < 3; ++c) texts.push_back(paragraphs(8 + 6 * c));
        GFFont::setUsesTestMetrics(true);
        HXModelContentLoadOperation::setReadingStep(readFlowBody);
        target->setFontSize(4);
        root->setBookDescription(TDescription::make(std::move(assetID)));
        Ref<HXModelContainerNode> top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
        for (int c = 0; c < int(texts.size()); ++c) {
            Ref<HXModelContainerNode> chapter =
                HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter " + std::to_string(c + 1), true, context.get());
            const std::string entry = "c" + std::to_string(c) + ".xhtml";
            OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/" + entry, OBData::fromString(c == broken ? "broken" : texts[size_t(c)]));
            Ref<HXModelContentNode> node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context.get());
            node->setNodeGUID("node-" + std::to_string(c));
            node->setOrivanePubURL(folder->path());
            node->setOrivanePubRelativePath(entry);
            chapter->addNode(node);
            top->addNode(chapter);
            nodes.push_back(node);
        }
        root->setRootNode(top);
        root->documentDidLoad();
    }
    ~Book() {
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
        GFFont::setUsesTestMetrics(false);
    }
    Ref<HXReflowablePaginationController> controller(bool loadCache = false) {
        return HXReflowablePaginationController::makeWithDocumentRoot_sourcePresentationType_targetPresentationType_loadCache_observer(
            root.get(), flow.get(), target.get(), loadCache, observer.get());
    }
    static void finish(HXReflowablePaginationController& c) {
        c.loadQueue()->waitUntilAllOperationsAreFinished();
        c.paginationQueue()->waitUntilAllOperationsAreFinished();
    }
    Ref<HXModelContentNodeReflowablePaginationResults> results(HXReflowablePaginationController& c, int node) {
        return obCast<HXModelContentNodeReflowablePaginationResults>(c.paginationResultForContentNode(nodes[size_t(node)].get()));
    }
};

}  // namespace hxpaginationtest
