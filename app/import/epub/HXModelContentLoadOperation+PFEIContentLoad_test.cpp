#include "app/import/epub/HXModelContentLoadOperation+PFEIContentLoad.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

struct EpubBook {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    std::string folder;

    explicit EpubBook(const std::string& name) {
        textbookfixture::Package package;
        package.epub = true;
        package.chapters = {{"Cells", "OPS/cells.xhtml", {}, 1, "<h1 id=\"top\">Cells</h1><p id=\"intro\">A cell <b>lives</b>.</p><div><p>Aside</p></div>"}};
        folder = textbookfixture::write(package, temp->path() + "/" + name);
        Ref<OBError> error;
        EXPECT_TRUE(HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), folder, &error));
    }
    ~EpubBook() { root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished(); }
    Ref<HXModelContentNode> firstNode() const {
        auto* top = dynamic_cast<HXModelContainerNode*>(root->rootNode().get());
        for (const auto& chapter : top ? top->children() : std::vector<Ref<HXModelNode>>())
            for (const auto& node : dynamic_cast<HXModelContainerNode*>(chapter.get())->children())
                if (auto* content = dynamic_cast<HXModelContentNode*>(node.get())) return Ref<HXModelContentNode>(content);
        return nullptr;
    }
    Ref<HXModelContentLoadOperation> operation() const {
        return HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
            nullptr, firstNode().get(), root.get(), folder, "OPS/cells.xhtml");
    }
};

TEST(HXModelContentLoadOperation_PFEIContentLoad, AnEpubPackageInAnyCaseLoadsItsDocumentIntoOneFlowBody) {
    for (const char* name : {"Book.epub", "Book.EPUB"}) {
        SCOPED_TRACE(name);
        EpubBook book(name);
        Ref<HXModelContentLoadOperation> operation = book.operation();
        ASSERT_TRUE(operation);
        EXPECT_TRUE(operation->isEPUB());
        HXContentLoadResult result;
        ASSERT_TRUE(hx_readContentDocument(operation.get(), HXModelContentLoadOperation::DocumentForm::EPUB, result));
        ASSERT_EQ(result.bodies.size(), 1u);
        EXPECT_EQ(result.bodies[0].first->isFlow(), true);
        HXModelContentNodeBody* body = result.bodies[0].second.get();
        EXPECT_EQ(pfxtest::shownText(body->bodyStorage().get()), "Cells¶A cell lives.");
        ASSERT_EQ(body->pages().size(), 1u);
        EXPECT_TRUE(dynamic_cast<HXModelFlowPageInfo*>(body->pages()[0].get())->hasBodyFlow());
        const OBDictionary& byID = result.anchors[HXStorageAnchorsForAnchorIDKey].dictionary();
        auto intro = byID["intro"].objectAs<HXModelStorageAnchor>();
        ASSERT_TRUE(intro);
        EXPECT_EQ(intro->storageUID(), book.firstNode()->nodeGUID());
        EXPECT_EQ(intro->range().location, 6u);
    }
}

TEST(HXModelContentLoadOperation_PFEIContentLoad, TheNodeLoadsItsFlowBodyThroughTheModel) {
    // With the flow body only, the node waits for a pagination controller, which this test has none of.
    OBAssertionCapture capture;
    EpubBook book("Book.epub");
    Ref<HXModelContentNode> node = book.firstNode();
    ASSERT_TRUE(node);
    Ref<HXModelContentNodeBody> flow =
        node->bodyForReadingForPresentationType(HXPresentationType::flowPresentationTypeInContext(book.context.get()).get());
    ASSERT_TRUE(flow);
    EXPECT_EQ(pfxtest::shownText(flow->bodyStorage().get()), "Cells¶A cell lives.");
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStatePaginating);
}

TEST(HXModelContentLoadOperation_PFEIContentLoad, ABrokenOrCancelledLoadFails) {
    EpubBook book("Book.epub");
    {
        Ref<HXModelContentLoadOperation> operation = book.operation();
        operation->cancel();
        HXContentLoadResult result;
        EXPECT_FALSE(hx_loadEpubContentNode(operation.get(), result));
        EXPECT_TRUE(result.bodies.empty());
    }
    textbookfixture::writeFile(std::filesystem::path(book.folder) / "OPS/cells.xhtml", "<html><body><p>unclosed");
    Ref<HXModelContentLoadOperation> operation = book.operation();
    HXContentLoadResult result;
    OBAssertionCapture capture;
    EXPECT_FALSE(hx_readContentDocument(operation.get(), HXModelContentLoadOperation::DocumentForm::EPUB, result));
    EXPECT_TRUE(result.bodies.empty());
}

}  // namespace
