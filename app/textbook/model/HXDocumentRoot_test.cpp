#include "HXDocumentRoot.h"

#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace {

// A reading step held at a gate until the test opens it.
struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> entered{0};
};
Gate* gGate = nullptr;

bool readBehindGate(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm,
                    HXContentLoadResult& result) {
    gGate->entered++;
    {
        std::unique_lock hold(gGate->lock);
        gGate->opened.wait(hold, [] { return gGate->open; });
    }
    RVPObjectContext* context = operation->contentNode()->context();
    result.bodies.emplace_back(HXPresentationType::paginatedPresentationTypeInContext(context),
                               HXModelContentNodeBody::makeWithContext(context));
    return true;
}

}  // namespace

TEST(HXDocumentRoot, ClosingWaitsForEveryLoadAndRunsNoneOfTheirCompletions) {
    Gate gate;
    gGate = &gate;
    HXModelContentLoadOperation::setReadingStep(readBehindGate);
    auto folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto root = HXDocumentRoot::makeWithContext(context.get());
    std::atomic<int> completions{0};
    auto book = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
    root->setRootNode(book);
    for (int i = 0; i < 3; ++i) {
        const std::string entry = "n" + std::to_string(i) + ".xhtml";
        OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/" + entry, OBData::fromString("x"));
        auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context.get());
        node->setOrivanePubURL(folder->path());
        node->setOrivanePubRelativePath(entry);
        node->startLoading();
        node->performWhenFinishedLoading_onError([&] { completions++; }, [&] { completions++; });
        book->addNode(node);
    }
    ASSERT_TRUE(OBTestPump::runUntil([&] { return gate.entered.load() == 1; }));
    // The gate opens once the close has had every node cancel its load (the states are atomic).
    std::thread opener([&] {
        auto cancelled = [&] {
            for (const auto& node : book->children())
                if (static_cast<HXModelContentNode*>(node.get())->loadState() != HXContentNodeLoadStateNotLoaded) return false;
            return true;
        };
        while (!cancelled()) std::this_thread::yield();
        std::lock_guard hold(gate.lock);
        gate.open = true;
        gate.opened.notify_all();
    });
    root->willClose();
    opener.join();
    EXPECT_EQ(root->contentLoadOperationQueue()->operationCount(), 0u) << "every load finished before the close returned";
    OBTestPump::runFor(0.05);
    EXPECT_EQ(completions.load(), 0);
    for (const auto& node : book->children())
        EXPECT_EQ(static_cast<HXModelContentNode*>(node.get())->loadState(), HXContentNodeLoadStateNotLoaded);
    HXModelContentLoadOperation::setReadingStep({});
}

TEST(HXDocumentRoot, LoadBuildsTheNavigationModelAndReportsServicesMadeTwice) {
    auto folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto root = HXDocumentRoot::makeWithContext(context.get());
    EXPECT_TRUE(root->properties());
    EXPECT_TRUE(root->tocModel());
    EXPECT_TRUE(root->stylesheet());
    EXPECT_EQ(root->libraryDatabaseKey(), "");
    auto book = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
    auto chapter = HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter", true, context.get());
    auto lesson = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context.get());
    OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/l.xhtml", OBData::fromString("x"));
    lesson->setOrivanePubURL(folder->path());
    lesson->setOrivanePubRelativePath("l.xhtml");
    chapter->addNode(lesson);
    book->addNode(chapter);
    root->setRootNode(book);

    root->documentDidLoad();
    ASSERT_TRUE(root->navigationModel());
    EXPECT_EQ(root->navigationModel()->navigationUnits().size(), 1u);
    EXPECT_TRUE(root->linkForNavigationUnitIndex(0));
    EXPECT_EQ(root->firstLessonOfChapter(chapter.get()), lesson);
    OBAssertionCapture capture;
    EXPECT_FALSE(root->firstLessonOfChapter(book.get()));
    EXPECT_TRUE(capture.contains("Expecting chapter child node to be a content node"));
    auto first = root->navigationModel();
    root->documentDidLoad();
    EXPECT_TRUE(capture.contains("expected nil value for 'navigationModel'"));
    EXPECT_NE(root->navigationModel(), first) << "replaced";
}
