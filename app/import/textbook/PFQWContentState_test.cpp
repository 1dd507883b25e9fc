/*
 * Drives the textbook content reader and checks the text, anchors, page counts, line hints and
 * failure reports it leaves in the paginated and flow bodies. Some tests write a fixture package
 * to disk and load a chapter through its content node, or call the read function directly to see
 * its result and reports. Others read a small document from memory, where hint positions must be
 * set on the paginated state before the read. The read then records line starts per storage, and a
 * separate processing step turns these into the text boxes' line hints, so the hint tests read
 * first, attach boxes or pages next, and process last.
 */
#include "app/import/textbook/PFQWContentState.h"

#include "app/import/reader/PFXHtmlTesting.h"

#include "app/import/textbook/HXDocumentRoot+CFIImport.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWContentDocument.h"
#include "app/import/textbook/PFQWDrawablePlacement.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

// A fixture package written to a temporary folder and read into a document root. Chapter bodies
// are left to load when a test asks for them.
struct Book {
    // Declaration order matters: the root is built from the context, so the context comes first.
    // Destruction runs in reverse, so the root goes before its context and the temporary directory
    // goes last.
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    std::string folder;

    explicit Book(const textbookfixture::Package& package = textbookfixture::contentPackage()) {
        folder = textbookfixture::write(package, temp->path() + "/book.folians");
        Ref<OBError> error;
        // An expectation in a constructor can't stop the test, so a failed import shows up here
        // first and then as missing nodes in the test body.
        EXPECT_TRUE(HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), folder, &error));
    }
    // Load operations may still be using the root, the context and the files. The destructor body
    // runs before the members are destroyed, so waiting here keeps them all alive until the queue
    // is empty.
    ~Book() { root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished(); }
    // Flattens two levels, the root's chapters and their children, into one list in tree order.
    // Children of other kinds are left out, and a root that is no container gives an empty list.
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
    // Asking for a body is what loads the chapter. The load state and both storages are checked
    // after the two requests, with no explicit wait in between.
    auto paginated = node->bodyForReadingForPresentationType(book.paginated().get());
    auto flow = node->bodyForReadingForPresentationType(book.flow().get());
    ASSERT_TRUE(paginated && flow);
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStateLoaded);
    // The text both layouts share, as shownText prints it, with visible marks for paragraph and
    // line breaks. Keeping it apart leaves each expectation below to state just where the layouts
    // differ.
    const std::string before =
        "Cells¶A cell is the smallest unit of life.¶Membranes↵hold it together.¶Run grep  -n to see the start or "
        "genes1.¶";
    // The footnote aside is the paginated layout's only.
    EXPECT_EQ(pfxtest::shownText(paginated->bodyStorage().get()), before + "A note.¶Membranes¶More.");
    EXPECT_EQ(pfxtest::shownText(flow->bodyStorage().get()), before + "Membranes¶More.");
    // Anchors are looked up on the node and not on one body, so the list can mix ids whatever
    // layout they were read in.
    for (const char* id : {"top", "intro", "p2", "in", "p3-flow", "n1", "s1"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(node->storageAnchorForAnchorId(id));
    }
    auto intro = node->storageAnchorForAnchorId("intro");
    ASSERT_TRUE(intro);
    // "Cells" takes indices 0 to 4 and its paragraph break index 5, so the next paragraph starts
    // at 6.
    EXPECT_EQ(intro->range().location, 6u);
}

}  // namespace

namespace {

// Checks that counting steps in the source markup and counting characters in the storage agree. In
// a CFI, even steps are elements and odd steps are text, so /4/4/1:2 is the body, its second child
// element, that element's first text, offset 2. In "A cell is", offset 2 is the "c", hence "cell
// ".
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
        // Just the anchor's location is used; the length of five comes from the test. A location
        // off by one therefore shows up as shifted text in the failure message.
        EXPECT_EQ(storage->substringWithRange({anchor->range().location, 5}), c.text);
    }
}

}  // namespace

namespace {

// A widget part's reader that throws, found by the class name the div reader asks for.
class ThrowingWidgetReader : public PFXElementReader {
public:
    // Throws in the middle of the read, while elements are still open, to show that an exception
    // from a reader ends as a failed load with a report and doesn't escape to the caller.
    bool mapStartElementWithState(PFXXmlStreamReaderState*) override { throw std::runtime_error("a reader gave up"); }
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}
};

// The registry is shared by the whole process, so the function-local static makes the registration
// happen once, however often this is called. The class stays registered for tests that run later
// in the same process.
void registerThrowingWidgetReader() {
    static bool once = [] {
        OBRegistry::shared()
            .def<ThrowingWidgetReader, PFXElementReader>("PFQWDualReviewWidgetType")
            .factory([] { return Ref<OBObject>(adopt(new ThrowingWidgetReader())); });
        return true;
    }();
    (void)once;
}

// What remains of a read once its Book is gone: the returned flag, the result and copies of the
// report messages.
struct Load {
    bool read = false;
    HXContentLoadResult result;
    std::vector<std::string> reports;
};

// Replaces the first chapter's body, imports the package and reads that chapter into a result. The
// read is called directly and not queued, so the outcome is there on return, and the null delegate
// means nobody else is told of it.
Load loadChapter(const std::string& body, bool cancelled = false) {
    textbookfixture::Package package = textbookfixture::contentPackage();
    package.chapters[0].body = body;
    Book book(package);
    Ref<HXModelContentNode> node = book.contentNodes().at(0);
    auto operation = HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
        nullptr, node.get(), book.root.get(), book.folder, "OPS/cells.xhtml");
    // Cancelling before the read starts keeps the outcome independent of timing.
    if (cancelled) operation->cancel();
    Load load;
    // Created after the import, so reports made while reading the package aren't counted as the
    // chapter's.
    OBAssertionCapture capture;
    load.read = hx_readContentDocument(operation.get(), HXModelContentLoadOperation::DocumentForm::Ordinary, load.result);
    for (const auto& report : capture.reports()) load.reports.push_back(report.message);
    return load;
}

// A failed load has no bodies and counts as length 0, so callers needn't check before asking.
size_t textLength(const Load& load) {
    return load.result.bodies.empty() ? 0 : load.result.bodies[0].second->bodyStorage()->length();
}

TEST(PFQWContentState, BadContentIsALoadedBodyOrAFailedLoadWithItsReport) {
    registerThrowingWidgetReader();
    // The nesting is deep but balanced, so the document is well formed and the depth alone is
    // tested. The single "x" sits at the innermost level.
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
        // Nesting past the reader's bound is skipped (logged) and the rest reads.
        {"nested spans", deep, true, ""},
        {"nested list items", items, true, ""},
        // A document the hardened parse refuses opens no stream.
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
        // The result is all or nothing: a good read gives one body per layout, and a failed one
        // gives none, even when some paragraphs were read before the failure.
        EXPECT_EQ(load.result.bodies.size(), c.read ? 2u : 0u);
        std::string all;
        for (const auto& report : load.reports) all += report + "\n";
        if (*c.report) {
            EXPECT_NE(all.find(c.report), std::string::npos) << all;
            // One cause must give one report. Finding the expected text alone would let follow-up
            // reports from the same failure pass unnoticed.
            EXPECT_EQ(load.reports.size(), 1u) << all;
        } else {
            // Comparing the joined text, and not a count, prints any unexpected report when this
            // fails.
            EXPECT_EQ(all, "");
        }
    }
}

// Cuts the chapter's document at every third byte from the empty file up, so cuts fall inside
// tags, attributes and text. No outcome is fixed for a given cut; the rule checked is that the
// returned flag and the presence of bodies agree.
TEST(PFQWContentState, EveryPrefixOfADocumentLoadsOrFails) {
    const std::string whole = textbookfixture::chapterDocument(textbookfixture::contentPackage().chapters[0]);
    textbookfixture::Package package = textbookfixture::contentPackage();
    Book book(package);
    Ref<HXModelContentNode> node = book.contentNodes().at(0);
    for (size_t cut = 0; cut <= whole.size(); cut += 3) {
        // Overwrites the chapter inside the imported folder, so the package is imported once and
        // each new operation reads the shorter file.
        textbookfixture::writeFile(book.folder + "/OPS/cells.xhtml", whole.substr(0, cut));
        auto operation = HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
            nullptr, node.get(), book.root.get(), book.folder, "OPS/cells.xhtml");
        HXContentLoadResult result;
        // Many cuts are expected to fail with reports. The capture collects them for this one
        // read, and their wording isn't checked.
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
    // "a", one paragraph break and "b": the last paragraph adds no break of its own.
    EXPECT_EQ(textLength(whole), 3u);
    // The first element under an id keeps its anchor.
    const OBDictionary& byID = whole.result.anchors[HXStorageAnchorsForAnchorIDKey].dictionary();
    auto anchor = byID["x"].objectAs<HXModelStorageAnchor>();
    ASSERT_TRUE(anchor);
    // The second paragraph starts at 2, so a location of 0 shows that the repeated id did not
    // replace the first anchor.
    EXPECT_EQ(anchor->range().location, 0u);
}

// The same chapter reads as an ordinary document in the other tests, so the failure here comes
// from the requested form and not from the content.
TEST(PFQWContentState, AnEPUBDocumentFailsReported) {
    Book book;
    Ref<HXModelContentNode> node = book.contentNodes().at(0);
    auto operation = HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
        nullptr, node.get(), book.root.get(), book.folder, "OPS/cells.xhtml");
    HXContentLoadResult result;
    OBAssertionCapture capture;
    EXPECT_FALSE(hx_readContentDocument(operation.get(), HXModelContentLoadOperation::DocumentForm::EPUB, result));
    EXPECT_TRUE(capture.contains("No reader for the"));
}

TEST(PFQWDocOrientationState, PageIndicesPastTheNodesLimitAreIgnored) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto state = PFQWDocOrientationState::makeWithContentNodeBody(hx_newNodeBodyWithContext(context.get(), false),
                                                                  HXPresentationType::paginatedPresentationTypeInContext(context.get()),
                                                                  nullptr);
    // The maps are indexed by page, so setting page 3 grows the list to four entries, for pages 0
    // to 3.
    state->setCurrentPageIndex(3);
    EXPECT_EQ(state->pageDrawableMaps().size(), 4u);
    // A value far past the limit, the first index past it, and a negative one. Each must leave
    // page 3 current and the four maps as they were, so a bad index causes no large allocation.
    for (int64_t index : {int64_t(1) << 40, PFQWDocOrientationState::kMaximumPages, int64_t(-1)}) {
        OBAssertionCapture capture;
        state->setCurrentPageIndex(index);
        EXPECT_TRUE(capture.contains("is ignored"));
        EXPECT_EQ(state->currentPageIndex(), 3);
        EXPECT_EQ(state->pageDrawableMaps().size(), 4u);
    }
    // The last index allowed, which shows the limit is exclusive: it gives exactly kMaximumPages
    // maps.
    state->setCurrentPageIndex(PFQWDocOrientationState::kMaximumPages - 1);
    EXPECT_EQ(state->pageDrawableMaps().size(), size_t(PFQWDocOrientationState::kMaximumPages));
}

}  // namespace

namespace {

using IndexSet = PFQWPresentationHintCollector::IndexSet;
using pfqwtest::HintedRead;
using pfqwtest::at;
using pfqwtest::lineHintsProperty;
using pfqwtest::records;

TEST(PFQWContentState, TextSplitsAtHintsAndKeepsItsCharacters) {
    // Positions count UTF-8 bytes of text without paragraph breaks, while starts are storage
    // indices that include them. In the first case, position 6 is the "g" after six letters, and
    // the break at index 6 moves it to 7. In "aéb", "é" fills bytes 1 and 2, so position 2 falls
    // inside it and goes back to index 1. A negative position counts as 0.
    struct Case {
        const char* body;
        std::vector<int64_t> positions;
        IndexSet starts;
    } cases[] = {
        {"<p>abcdef</p><p>ghi</p>", {0, 3, 6}, {0, 3, 7}},           // a hint at a block's end moves behind its break
        {"<p>abc</p><p>def</p>", {3, 3}, {4}},                        // two hints at one position: one line start
        {"<p>a\xc3\xa9" "b</p>", {2}, {1}},                          // inside "é": at its first byte
        {"<p>a\xc3\xa9" "b\xe2\x82\xac" "c</p>", {3, 5, 6}, {2, 3}},  // inside "€" twice: one start
        {"<p>ab <b>cd</b> ef</p>", {1, 4, 7}, {1, 4, 7}},
        {"<p>abc</p>", {-5, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<OBValue> positions;
        for (int64_t p : c.positions) positions.push_back(at(p));
        HintedRead read(c.body, positions);
        // The same body read without hints is the baseline: hints may split the text into runs but
        // must not add, drop or reorder characters.
        pfqwtest::ContentRead plain(c.body);
        EXPECT_EQ(pfxtest::shownText(read.paginated()), pfxtest::shownText(plain.paginated())) << c.body;
        EXPECT_EQ(pfxtest::shownText(read.flow()), pfxtest::shownText(plain.paginated())) << c.body;
        EXPECT_EQ(read.lineStarts(), c.starts) << c.body;
        EXPECT_TRUE(read.state->paginatedState()->hasHints()) << c.body << ": exhausted hints still count";
        // Not found here together with hasHints above tells a layout whose hints are used up from
        // one that never had them.
        EXPECT_EQ(read.state->paginatedState()->nextHintLocation(), PFXHtmlDocMediaState::kNotFound) << c.body;
    }
}

TEST(PFQWDocOrientationState, OnlyVersionOneHintsLoad) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    auto state = PFQWContentState::makeWithDocumentRoot(root.get(), nullptr, hx_newNodeBodyWithContext(context.get(), true),
                                                        hx_newNodeBodyWithContext(context.get(), false),
                                                        pfxtest::MemoryArchive::make({{"c.xhtml", "<p/>"}}), "c.xhtml");
    PFQWDocOrientationState* layout = state->paginatedState();
    // A newer and an older version are both refused, and the layout is left without hints, so the
    // same state can take the valid set below.
    for (int version : {2, 0}) {
        OBDictionary hints;
        hints.set("version", OBValue(version));
        hints.set("positions", OBValue(OBArray{at(4)}));
        layout->setLineHints(OBValue(std::move(hints)));
        EXPECT_FALSE(layout->hasHints()) << version;
    }
    OBDictionary hints;
    hints.set("version", OBValue(1));
    hints.set("data", OBValue(OBData::fromString("VOLH")));
    // The string between two hints tests the walk: 4 is reached, and 9 never is, because the walk
    // ends at the string.
    hints.set("positions", OBValue(OBArray{at(4, "s1"), OBValue("not a hint"), at(9)}));
    layout->setLineHints(OBValue(std::move(hints)));
    EXPECT_EQ(layout->nextHintLocation(), 4u);
    EXPECT_EQ(layout->nextHintShapeRef(), "s1");
    // Taking the hints moves them: the source layout loses its data and the flow layout continues
    // from the same next hint.
    state->flowState()->takeHintsFromState(layout);
    EXPECT_FALSE(layout->hintsData());
    PFQWDocOrientationState* flow = state->flowState();
    EXPECT_EQ(flow->nextHintLocation(), 4u);
    flow->popHint();
    EXPECT_EQ(flow->lastHintLocation(), 4u);
    EXPECT_EQ(flow->nextHintLocation(), PFXHtmlDocMediaState::kNotFound) << "the walk stops at the first non-dictionary";
    EXPECT_TRUE(flow->hasHints());
    EXPECT_TRUE(flow->hintsData()) << "invalidating keeps the data";
}

TEST(PFQWContentState, ProcessedHintsGiveTheTextBoxesTheirLines) {
    HintedRead read("<p><h:sp idref=\"box\"/>abcdef</p>", {at(0), at(2), at(4)}, records(3));
    Ref<RVWPLineHintCollection> hints = PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
        lineHintsProperty({"box", "p", "hints.plist", "0", "3"}).get(), read.paginated(), read.state.get());
    ASSERT_TRUE(hints);
    // The collection is handed out before its lines are known and is filled in place later.
    // Whoever already holds it sees the lines after processing, and isValid tells the two stages
    // apart.
    EXPECT_FALSE(hints->isValid());
    hx_processHintsWithContentState(read.state.get());
    EXPECT_TRUE(hints->isValid());
    std::vector<uint64_t> starts;
    for (const RVWPLineHint& h : hints->hints()) starts.push_back(h.range.location);
    EXPECT_EQ(starts, (std::vector<uint64_t>{0, 2, 4}));
    // The last line has no following start to end it, so it runs to the end of the text: from 4 to
    // 6 in "abcdef".
    EXPECT_EQ(hints->hints().back().range.length, 2u);
}

// With no lines given, the box keeps a null collection and not an empty one, which is how the
// tests below mark a box without hints. The rectangles are all alike because the tests look at
// ranges alone.
Ref<HXModelBodyTextInfo> textBox(RVPObjectContext* context, std::vector<OBRange> lines) {
    Ref<HXModelBodyTextInfo> box = HXModelBodyTextInfo::makeWithContext_geometry(context, RVDInfoGeometry::make());
    if (!lines.empty()) {
        std::vector<RVWPLineHint> hints;
        for (OBRange range : lines) hints.push_back({GFRectMake(0, 0, 10, 10), range, 0});
        box->setLineHints(RVWPLineHintCollection::makeWithHints(std::move(hints)));
    }
    return box;
}

TEST(PFQWContentState, TextBoxesWithoutHintsStartAfterThePreviousBoxsLines) {
    // One hint is enough to make the layout count as hinted; without any, processing would leave
    // the boxes untouched, as the last part of this test shows.
    HintedRead read("<p>abcdef</p>", {at(0)});
    HXModelContentNodeBody* body = read.state->paginatedState()->contentNodeBody();
    RVPObjectContext* context = read.context.get();
    Ref<HXModelPageInfo> first = HXModelPageInfo::makeWithContext(context);
    Ref<HXModelPageInfo> second = HXModelPageInfo::makeWithContext(context);
    Ref<HXModelBodyTextInfo> before = textBox(context, {});
    Ref<HXModelBodyTextInfo> hinted = textBox(context, {{0, 2}, {2, 3}});
    Ref<HXModelBodyTextInfo> after = textBox(context, {});
    first->addBodyBoxInfo_insertContext(before);
    first->addBodyBoxInfo_insertContext(hinted);
    second->addBodyBoxInfo_insertContext(after);
    // Page order matters, because the running position carries over from one page to the next: the
    // box on the second page starts where the hinted box on the first one ended, at 2 + 3 = 5.
    body->addPageInfo(first);
    body->addPageInfo(second);
    hx_processHintsInOrientation(read.state->paginatedState(), context);
    ASSERT_TRUE(before->lineHints() && after->lineHints());
    EXPECT_EQ(before->lineHints()->hints()[0].range.location, 0u);
    EXPECT_EQ(after->lineHints()->hints()[0].range.location, 5u) << "after the hinted box's last line";
    EXPECT_EQ(hinted->lineHints()->count(), 2u);

    pfqwtest::ContentRead plain("<p>abcdef</p>");
    Ref<HXModelBodyTextInfo> unhinted = textBox(context, {});
    Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(context);
    page->addBodyBoxInfo_insertContext(unhinted);
    plain.state->paginatedState()->contentNodeBody()->addPageInfo(page);
    hx_processHintsInOrientation(plain.state->paginatedState(), context);
    EXPECT_FALSE(unhinted->lineHints()) << "a layout without hints is left alone";
}

TEST(PFQWContentState, ATableCellIdRegisteredTwiceIsReportedAndTakesTheNewStorage) {
    pfqwtest::ContentRead read("<p>a</p>");
    // Ids are registered in the current layout's body, so the paginated layout is selected first.
    // The flow body must still not know the id at the end.
    read.state->switchToOrientation(0);
    auto storage = [&](std::string_view text) {
        return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(read.context.get(), text,
                                                                                           RVWPStorageKindBody, nullptr);
    };
    Ref<RVWPStorage> first = storage("one");
    Ref<RVWPStorage> second = storage("two");
    OBAssertionCapture capture;
    read.state->setUniqueIdForTableCellStorage_withInfoId(first, "cell");
    // The capture keeps collecting, so this check has to sit between the two registrations to show
    // that the second one causes the report.
    EXPECT_FALSE(capture.contains("Info already registered."));
    read.state->setUniqueIdForTableCellStorage_withInfoId(second, "cell");
    EXPECT_TRUE(capture.contains("Info already registered."));
    HXModelContentNodeBody* body = read.state->paginatedState()->contentNodeBody();
    EXPECT_EQ(body->infoForNodeUniqueID("cell").get(), second.get());
    EXPECT_FALSE(read.state->flowState()->contentNodeBody()->infoForNodeUniqueID("cell"));
}

TEST(PFQWContentState, ATrailingNoBreakSpaceTheHintsDoNotCountGoesAndTheLastPageEndsWithTheText) {
    HintedRead read("<p><h:sp idref=\"box\"/>ab</p><p>&#160;</p>", {at(0), at(2)}, records(1));
    // "a", "b", a paragraph break and the no-break space. The hint at 2 falls right after "ab",
    // since positions leave out the break.
    ASSERT_EQ(read.paginated()->length(), 4u);
    Ref<RVWPLineHintCollection> hints = PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
        lineHintsProperty({"box", "p", "hints.plist", "0", "1"}).get(), read.paginated(), read.state.get());
    ASSERT_TRUE(hints);
    Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(read.context.get());
    // Ends the page at the old text length. Once the trailing space is removed, the end must
    // follow to 3, or it would point past the storage.
    page->setPageEndCharIndex(4);
    read.state->paginatedState()->contentNodeBody()->addPageInfo(page);
    hx_processHintsWithContentState(read.state.get());
    EXPECT_EQ(read.paginated()->length(), 3u);
    EXPECT_EQ(page->pageEndCharIndex(), 3u);
    EXPECT_TRUE(hints->isValid());
    // The one line covers "ab" and its paragraph break, the whole of the shortened text.
    EXPECT_EQ(hints->hints()[0].range.length, 3u);
    EXPECT_EQ(read.flow()->length(), 4u) << "the flow layout keeps its text";
}

TEST(PFQWContentState, ReferenceAnchorsAreKeptPerEntryLayout) {
    pfqwtest::ContentRead read("<p>a</p>");
    // Made without a stack entry, since the layout state serves here purely as a key.
    Ref<PFXHtmlEntryMediaState> layout = PFXHtmlEntryMediaState::makeWithHtmlStackEntry(nullptr, nullptr);
    EXPECT_EQ(read.state->currentReferenceAnchorForEntryOrientation(layout.get()), "");
    // An unknown layout gives not found and not 0, because 0 is a valid start.
    EXPECT_EQ(read.state->referenceAnchorStartForEntryOrientation(layout.get()), PFXHtmlDocMediaState::kNotFound);
    read.state->setCurrentReferenceAnchor_forEntryOrientation("ref1", layout.get());
    read.state->setReferenceAnchorStart_forEntryOrientation(7, layout.get());
    EXPECT_EQ(read.state->currentReferenceAnchorForEntryOrientation(layout.get()), "ref1");
    EXPECT_EQ(read.state->referenceAnchorStartForEntryOrientation(layout.get()), 7u);
    read.state->setCurrentReferenceAnchor_forEntryOrientation("", layout.get());
    EXPECT_EQ(read.state->currentReferenceAnchorForEntryOrientation(layout.get()), "");
}

}  // namespace

namespace {

// Packages that declare their pages describe them twice, in the additions and in the page masters of the
// documents' paginated sheets, so the navigation's page count holds while the bodies load.
TEST(PFQWContentState, AFixtureChapterLoadsToThePagesItsAdditionsCount) {
    // Each package is taken by value, so page declaration can be switched on for the copy.
    for (textbookfixture::Package package : {textbookfixture::Package(), textbookfixture::contentPackage()}) {
        package.declaresPages = true;
        Book book(package);
        const std::vector<Ref<HXModelContentNode>> nodes = book.contentNodes();
        // Must stop the test on a mismatch, as the loop uses one index for both the nodes and the
        // package's chapters.
        ASSERT_EQ(nodes.size(), package.chapters.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            SCOPED_TRACE(package.chapters[i].entry);
            const uint64_t pages = uint64_t(package.chapters[i].pages);
            // Has to come before the body is requested, because that request loads the chapter and
            // the count could then come from the body.
            EXPECT_EQ(nodes[i]->pageCountForPresentationType(book.paginated().get()), pages) << "before the load";
            Ref<HXModelContentNodeBody> body = nodes[i]->bodyForReadingForPresentationType(book.paginated().get());
            ASSERT_TRUE(body);
            EXPECT_EQ(body->pageCount(), pages);
            EXPECT_EQ(nodes[i]->pageCountForPresentationType(book.paginated().get()), pages) << "after the load";
        }
    }
}

}  // namespace
