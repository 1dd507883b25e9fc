/*
 * Writes an EPUB package to a temporary folder, opens it into a document root and loads its one
 * chapter. The tests enter at three depths: the function itself, the reading step it is installed
 * into, and the node that asks for its body. They check text, anchors and widgets of a good load,
 * and that a failed one yields no bodies.
 */
#include "app/import/epub/HXModelContentLoadOperation+PFEIContentLoad.h"

#include "app/import/epub/PFEITesting.h"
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
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"
#include "app/textbook/widgets/viewport/HXWViewportInfo.h"
#include "app/textbook/widgets/web/HXWWebInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

// A package on disk with the document root read from it. Each test adds its own markup through
// `more`, which follows the fixed heading, paragraph and div.
struct EpubBook {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    std::string folder;

    explicit EpubBook(const std::string& name, const std::string& more = {}) {
        textbookfixture::Package package;
        package.epub = true;
        package.chapters = {{"Cells", "OPS/cells.xhtml", {}, 1,
                             "<h1 id=\"top\">Cells</h1><p id=\"intro\">A cell <b>lives</b>.</p><div><p>Aside</p></div>" + more}};
        folder = textbookfixture::write(package, temp->path() + "/" + name);
        // The image and the web bundle go in before the package is read; the widget markup refers
        // to both by relative path.
        textbookfixture::writeFile(std::filesystem::path(folder) / "OPS/a.png", pfeitest::png());
        textbookfixture::writeFile(std::filesystem::path(folder) / "OPS/w.wdgt/index.html", "<html/>");
        Ref<OBError> error;
        EXPECT_TRUE(HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), folder, &error));
    }
    // Waits for queued loads before the members go, as the root and the temporary folder are
    // destroyed right after this body.
    ~EpubBook() { root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished(); }
    // The first content node found inside a chapter, or null when the root has no such node. It
    // doubles as the sign that the package was read into a tree.
    Ref<HXModelContentNode> firstNode() const {
        auto* top = dynamic_cast<HXModelContainerNode*>(root->rootNode().get());
        for (const auto& chapter : top ? top->children() : std::vector<Ref<HXModelNode>>())
            for (const auto& node : dynamic_cast<HXModelContainerNode*>(chapter.get())->children())
                if (auto* content = dynamic_cast<HXModelContentNode*>(node.get())) return Ref<HXModelContentNode>(content);
        return nullptr;
    }
    // Makes a new operation on each call, so cancelling one does not affect the next. It is run by
    // hand, without a delegate.
    Ref<HXModelContentLoadOperation> operation() const {
        return HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
            nullptr, firstNode().get(), root.get(), folder, "OPS/cells.xhtml");
    }
};

TEST(HXModelContentLoadOperation_PFEIContentLoad, AnEpubPackageInAnyCaseLoadsItsDocumentIntoOneFlowBody) {
    // The folder name alone differs between the rounds; both spellings of the extension must be
    // taken as EPUB.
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
        // The paragraph inside the div is not part of the expected body text; only the heading and
        // the intro paragraph are.
        EXPECT_EQ(pfxtest::shownText(body->bodyStorage().get()), "Cells¶A cell lives.");
        ASSERT_EQ(body->pages().size(), 1u);
        EXPECT_TRUE(dynamic_cast<HXModelFlowPageInfo*>(body->pages()[0].get())->hasBodyFlow());
        const OBDictionary& byID = result.anchors[HXStorageAnchorsForAnchorIDKey].dictionary();
        // The id of the paragraph leads to an anchor that names its node and its place in the
        // text. "Cells" takes characters 0 to 4 and the paragraph break 5, so the intro starts at
        // 6.
        auto intro = byID["intro"].objectAs<HXModelStorageAnchor>();
        ASSERT_TRUE(intro);
        EXPECT_EQ(intro->storageUID(), book.firstNode()->nodeGUID());
        EXPECT_EQ(intro->range().location, 6u);
    }
}

TEST(HXModelContentLoadOperation_PFEIContentLoad, TheFourWidgetKindsReadIntoTheFlowBody) {
    // Widgets of a versioned book carry their ids (one without is reported).
    int ids = 0;
    // Returns a start tag left open, so that each use can add its own attributes and the closing
    // bracket. The counter gives every widget a different id, whatever order the calls in the long
    // expression below are evaluated in.
    auto widget = [&] { return "<object id=\"w" + std::to_string(++ids) + "\" type=\"application/x-folians+widget\" data-geometry=\"affineGeometry(200, 100, 1, 0, 0, 1, 0, 0)\" "; };
    const std::string image = "<img src=\"a.png\" width=\"20\" height=\"10\"/>";
    EpubBook book("Book.epub",
                  widget() + "data-widget-type=\"gallery\"><figure><figure data-widget-object-type=\"gallery-item\" "
                           "data-gallery-item-fullscreen-crop-rect=\"0 0 20 10\">" + image + "</figure></figure></object>" +
                  widget() + "data-widget-type=\"frame\"><figure>" + image + "</figure></object>" +
                  widget() + "data-widget-type=\"html\" data-bundle-path=\"w.wdgt\"><figure>" + image + "</figure></object>" +
                  widget() + "data-widget-type=\"frame\"><figure>" + widget() +
                  "data-widget-type=\"viewport\"><div><p>Zoom</p></div></object></figure></object>");
    HXContentLoadResult result;
    ASSERT_TRUE(hx_readContentDocument(book.operation().get(), HXModelContentLoadOperation::DocumentForm::EPUB, result));
    ASSERT_EQ(result.bodies.size(), 1u);
    std::vector<Ref<OBObject>> drawables = pfeitest::attachedDrawables(result.bodies[0].second->bodyStorage().get());
    // Five widgets are written but four are attached to the text: the viewport sits inside the
    // second frame and is found through that frame below.
    ASSERT_EQ(drawables.size(), 4u);
    std::vector<RVDInfo*> widgets;
    for (const Ref<OBObject>& drawable : drawables) {
        // In the flow body a widget is attached inside an anchored wrapper, so the kinds are
        // checked on what the wrapper holds.
        auto* anchored = dynamic_cast<HXWAnchoredWidgetInfo*>(drawable.get());
        ASSERT_TRUE(anchored);
        widgets.push_back(anchored->widgetInfo());
    }
    // The indexes follow the order of the markup: gallery, frame, web, then the frame around the
    // viewport.
    EXPECT_EQ(dynamic_cast<HXWGalleryInfo*>(widgets[0])->items().size(), 1u);
    EXPECT_TRUE(dynamic_cast<HXWDrawablesWidgetInfo*>(widgets[1]));
    EXPECT_TRUE(dynamic_cast<HXWWebInfo*>(widgets[2])->sourceURL());
    // The nested widget becomes the stage drawable of its frame.
    EXPECT_TRUE(dynamic_cast<HXWViewportInfo*>(dynamic_cast<HXWDrawablesWidgetInfo*>(widgets[3])->stageDrawable()));
}

TEST(HXModelContentLoadOperation_PFEIContentLoad, TheNodeLoadsItsFlowBodyThroughTheModel) {
    // With the flow body only, the node waits for a pagination controller, which this test has none of.
    OBAssertionCapture capture;
    EpubBook book("Book.epub");
    Ref<HXModelContentNode> node = book.firstNode();
    ASSERT_TRUE(node);
    // Asks the node and not the operation, so the whole path runs, from the request for a flow
    // presentation to the installed load.
    Ref<HXModelContentNodeBody> flow =
        node->bodyForReadingForPresentationType(HXPresentationType::flowPresentationTypeInContext(book.context.get()).get());
    ASSERT_TRUE(flow);
    EXPECT_EQ(pfxtest::shownText(flow->bodyStorage().get()), "Cells¶A cell lives.");
    // The body can be read although the node has not finished loading: the text is there while
    // pagination is still due.
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStatePaginating);
}

TEST(HXModelContentLoadOperation_PFEIContentLoad, ABrokenOrCancelledLoadFails) {
    EpubBook book("Book.epub");
    {
        Ref<HXModelContentLoadOperation> operation = book.operation();
        // Cancelled before it starts, so the load gives up right after opening the archive and no
        // reader is created.
        operation->cancel();
        HXContentLoadResult result;
        EXPECT_FALSE(hx_loadEpubContentNode(operation.get(), result));
        EXPECT_TRUE(result.bodies.empty());
    }
    // Replaces the chapter after the package was read. The next operation opens the archive anew
    // and meets markup whose elements never close, which must fail the read.
    textbookfixture::writeFile(std::filesystem::path(book.folder) / "OPS/cells.xhtml", "<html><body><p>unclosed");
    Ref<HXModelContentLoadOperation> operation = book.operation();
    HXContentLoadResult result;
    OBAssertionCapture capture;
    EXPECT_FALSE(hx_readContentDocument(operation.get(), HXModelContentLoadOperation::DocumentForm::EPUB, result));
    // What was read before the error must not appear as a partial body.
    EXPECT_TRUE(result.bodies.empty());
}

}  // namespace
