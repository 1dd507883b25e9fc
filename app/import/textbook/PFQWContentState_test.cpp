#include "app/import/textbook/PFQWContentState.h"

#include "app/import/reader/PFXHtmlTesting.h"

#include "app/import/textbook/HXDocumentRoot+CFIImport.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWContentDocument.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

struct Book {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    std::string folder;

    explicit Book(const textbookfixture::Package& package = textbookfixture::contentPackage()) {
        folder = textbookfixture::write(package, temp->path() + "/book.folians");
        Ref<OBError> error;
        EXPECT_TRUE(HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), folder, &error));
    }
    ~Book() { root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished(); }
    std::vector<Ref<HXModelContentNode>> contentNodes() const {
        std::vector<Ref<HXModelContentNode>> out;
        auto* top = dynamic_cast<HXModelContainerNode*>(root->rootNode().get());
        for (const auto& chapter : top ? top->children() : std::vector<Ref<HXModelNode>>())
            for (const auto& node : dynamic_cast<HXModelContainerNode*>(chapter.get())->children())
                if (auto* content = dynamic_cast<HXModelContentNode*>(node.get())) out.emplace_back(content);
        return out;
    }
    Ref<HXPresentationType> paginated() { return HXPresentationType::paginatedPresentationTypeInContext(context.get()); }
    Ref<HXPresentationType> flow() { return HXPresentationType::flowPresentationTypeInContext(context.get()); }
};

TEST(PFQWContentState, AChapterLoadsIntoBothBodiesWithItsAnchors) {
    Book book;
    Ref<HXModelContentNode> node = book.contentNodes().at(0);
    auto paginated = node->bodyForReadingForPresentationType(book.paginated().get());
    auto flow = node->bodyForReadingForPresentationType(book.flow().get());
    ASSERT_TRUE(paginated && flow);
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStateLoaded);
    const std::string expected =
        "Cells¶A cell is the smallest unit of life.¶Membranes↵hold it together.¶Run grep  -n to see the start or "
        "genes1.¶A note.¶Membranes¶More.";
    EXPECT_EQ(pfxtest::shownText(paginated->bodyStorage().get()), expected);
    EXPECT_EQ(pfxtest::shownText(flow->bodyStorage().get()), expected);
    for (const char* id : {"top", "intro", "p2", "in", "p3-flow", "n1", "s1"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(node->storageAnchorForAnchorId(id));
    }
    auto intro = node->storageAnchorForAnchorId("intro");
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->range().location, 6u);
}

}  // namespace

namespace {

TEST(PFQWContentState, ACfiOfTheLoadedTextResolvesToTheSameCharacters) {
    Book book;
    Ref<HXModelContentNode> node = book.contentNodes().at(0);
    auto body = node->bodyForReadingForPresentationType(book.paginated().get());
    ASSERT_TRUE(body);
    RVWPStorage* storage = body->bodyStorage().get();
    struct Case {
        const char* cfi;
        const char* text;  // the five characters at the anchor
    } cases[] = {
        {"book#epubcfi(/6/2!/4/4/1:2)", "cell "},    // in the first text run of the second paragraph
        {"book#epubcfi(/6/2!/4/4/2/1:0)", "small"},  // the bold run
        {"book#epubcfi(/6/2!/4/4/3:1)", "of li"},    // the text after it
        {"book#epubcfi(/6/2!/4/6/4/1:0)", "toget"},  // a span after a line break
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfi);
        Ref<OBError> error;
        Ref<HXModelStorageAnchor> anchor = hx_modelStorageAnchorForCfi(book.root.get(), c.cfi, false, &error);
        ASSERT_TRUE(anchor) << (error ? error->localizedDescription() : "");
        EXPECT_EQ(storage->substringWithRange({anchor->range().location, 5}), c.text);
    }
}

}  // namespace

namespace {

// A widget part's reader that throws, found by the class name the div reader asks for.
class ThrowingWidgetReader : public PFXElementReader {
public:
    bool mapStartElementWithState(PFXXmlStreamReaderState*) override { throw std::runtime_error("a reader gave up"); }
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}
};

void registerThrowingWidgetReader() {
    static bool once = [] {
        OBRegistry::shared()
            .def<ThrowingWidgetReader, PFXElementReader>("PFXReviewWidgetType")
            .factory([] { return Ref<OBObject>(adopt(new ThrowingWidgetReader())); });
        return true;
    }();
    (void)once;
}

struct Load {
    bool read = false;
    HXContentLoadResult result;
    std::vector<std::string> reports;
};

Load loadChapter(const std::string& body, bool cancelled = false) {
    textbookfixture::Package package = textbookfixture::contentPackage();
    package.chapters[0].body = body;
    Book book(package);
    Ref<HXModelContentNode> node = book.contentNodes().at(0);
    auto operation = HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
        nullptr, node.get(), book.root.get(), book.folder, "OPS/cells.xhtml");
    if (cancelled) operation->cancel();
    Load load;
    OBAssertionCapture capture;
    load.read = hx_readContentDocument(operation.get(), HXModelContentLoadOperation::DocumentForm::Ordinary, load.result);
    for (const auto& report : capture.reports()) load.reports.push_back(report.message);
    return load;
}

size_t textLength(const Load& load) {
    return load.result.bodies.empty() ? 0 : load.result.bodies[0].second->bodyStorage()->length();
}

TEST(PFQWContentState, BadContentIsALoadedBodyOrAFailedLoadWithItsReport) {
    registerThrowingWidgetReader();
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<span>";
    deep += "x";
    for (int i = 0; i < 10000; ++i) deep += "</span>";
    std::string items = "<ol>";
    for (int i = 0; i < 10000; ++i) items += "<li>";
    items += "x";
    for (int i = 0; i < 10000; ++i) items += "</li>";
    items += "</ol>";
    struct Case {
        const char* name;
        std::string body;
        bool read;
        const char* report;  // a part of the one report, "" for none
    } cases[] = {
        // A document the hardened parse refuses opens no stream.
        {"nested spans", deep, false, "contentState.streamAPI"},
        {"nested list items", items, false, "contentState.streamAPI"},
        {"a reader that throws", "<p>a</p><div data-widget-object-type=\"review-title\">b</div>", false,
         "a reader gave up"},
        {"two elements with one id", "<p id=\"x\">a</p><p id=\"x\">b</p>", true, ""},
        {"unclosed", "<p>a", false, "contentState.streamAPI"},
        {"an svg title", "<p>a<svg xmlns=\"http://www.w3.org/2000/svg\"><title>t</title><desc>d</desc></svg></p>", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load load = loadChapter(c.body);
        EXPECT_EQ(load.read, c.read);
        EXPECT_EQ(load.result.bodies.size(), c.read ? 2u : 0u);
        std::string all;
        for (const auto& report : load.reports) all += report + "\n";
        if (*c.report) {
            EXPECT_NE(all.find(c.report), std::string::npos) << all;
            EXPECT_EQ(load.reports.size(), 1u) << all;
        } else {
            EXPECT_EQ(all, "");
        }
    }
}

TEST(PFQWContentState, EveryPrefixOfADocumentLoadsOrFails) {
    const std::string whole = textbookfixture::chapterDocument(textbookfixture::contentPackage().chapters[0]);
    textbookfixture::Package package = textbookfixture::contentPackage();
    Book book(package);
    Ref<HXModelContentNode> node = book.contentNodes().at(0);
    for (size_t cut = 0; cut <= whole.size(); cut += 3) {
        textbookfixture::writeFile(book.folder + "/OPS/cells.xhtml", whole.substr(0, cut));
        auto operation = HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
            nullptr, node.get(), book.root.get(), book.folder, "OPS/cells.xhtml");
        HXContentLoadResult result;
        OBAssertionCapture capture;
        const bool read = hx_readContentDocument(operation.get(), HXModelContentLoadOperation::DocumentForm::Ordinary, result);
        EXPECT_EQ(read, !result.bodies.empty()) << cut;
    }
}

TEST(PFQWContentState, ACancelledLoadStopsAtTheNextNodeAndReportsNothing) {
    Load load = loadChapter("<p>a</p><p>b</p>", true);
    EXPECT_FALSE(load.read);
    EXPECT_TRUE(load.reports.empty());
    Load whole = loadChapter("<p id=\"x\">a</p><p id=\"x\">b</p>");
    EXPECT_TRUE(whole.read);
    EXPECT_EQ(textLength(whole), 3u);
    // The first element under an id keeps its anchor.
    const OBDictionary& byID = whole.result.anchors[HXStorageAnchorsForAnchorIDKey].dictionary();
    auto anchor = byID["x"].objectAs<HXModelStorageAnchor>();
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->range().location, 0u);
}

TEST(PFQWContentState, OtherDocumentFormsFailReported) {
    Book book;
    Ref<HXModelContentNode> node = book.contentNodes().at(0);
    auto operation = HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
        nullptr, node.get(), book.root.get(), book.folder, "OPS/cells.xhtml");
    for (auto form : {HXModelContentLoadOperation::DocumentForm::EPUB, HXModelContentLoadOperation::DocumentForm::NavigationPage}) {
        HXContentLoadResult result;
        OBAssertionCapture capture;
        EXPECT_FALSE(hx_readContentDocument(operation.get(), form, result));
        EXPECT_TRUE(capture.contains("No reader for the"));
    }
}

TEST(PFQWDocOrientationState, PageIndicesPastTheNodesLimitAreIgnored) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto state = PFQWDocOrientationState::makeWithContentNodeBody(hx_newNodeBodyWithContext(context.get(), false),
                                                                  HXPresentationType::paginatedPresentationTypeInContext(context.get()),
                                                                  nullptr);
    state->setCurrentPageIndex(3);
    EXPECT_EQ(state->pageDrawableMaps().size(), 4u);
    for (int64_t index : {int64_t(1) << 40, PFQWDocOrientationState::kMaximumPages, int64_t(-1)}) {
        OBAssertionCapture capture;
        state->setCurrentPageIndex(index);
        EXPECT_TRUE(capture.contains("is ignored"));
        EXPECT_EQ(state->currentPageIndex(), 3);
        EXPECT_EQ(state->pageDrawableMaps().size(), 4u);
    }
    state->setCurrentPageIndex(PFQWDocOrientationState::kMaximumPages - 1);
    EXPECT_EQ(state->pageDrawableMaps().size(), size_t(PFQWDocOrientationState::kMaximumPages));
}

}  // namespace
