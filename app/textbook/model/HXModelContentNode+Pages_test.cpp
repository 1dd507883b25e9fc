/*
 * Checks a content node's page lookup, page counts, identifiers, display page numbers, CFIs and
 * text search on a small book of three pages. Each test builds its own PagedBook, which writes one
 * chapter to a temporary folder and installs a reading step that supplies the bodies. Tests that
 * need pagination results or CFI readers call registerDoubles first, since the node reaches those
 * objects by selector. Where a call is expected to report a failure, an OBAssertionCapture is set
 * up beforehand and its text checked afterwards.
 */
#include "HXModelContentNode.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/additions/OBString+RVWPListNumbering.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

using namespace hxmodeltest;

namespace {

// The reading step is set through a static function and cleared by the destructor, so two of these
// books must not be alive at the same time: the first to go would take the step away from the
// other.
struct PagedBook {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    // Uses the context in its initializer, so it must stay declared after it; members are
    // initialized in order of declaration.
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXModelContentNode> node;

    PagedBook() {
        // Installed before the node exists, so no load of it can start without the step.
        HXModelContentLoadOperation::setReadingStep(readPagedBodies);
        const std::string package = folder->path() + "/book.folians";
        OBFileManager::defaultManager()->createDirectoryAtPath(package, true);
        OBFileManager::defaultManager()->createFileAtPath(package + "/ch1.xhtml", OBData::fromString(kText));
        node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context.get());
        node->setOrivanePubURL(package);
        node->setOrivanePubRelativePath("ch1.xhtml");
    }
    ~PagedBook() {
        // A load still running may need the reading step, so the queue is drained before the step
        // is cleared.
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
    }
    HXPresentationType* paginated() { return node->paginatedPresentationType(); }
};

// The background pagination's results as the layout will give them.
class TPaginationResult : public OBObject {
public:
    uint64_t count = 0;
    // Starts out invalid, so a test that wants a range from the pagination has to set one.
    OBRange hint = OBInvalidRange;
    uint64_t pageCount() const { return count; }
    // Gives the same range for every page index; a test should therefore ask only about the page
    // the hint was set for.
    OBRange hintRangeForRelativePageIndex(uint64_t) const { return hint; }
};
class TPaginationController : public OBObject {
public:
    // One result object serves every node, and tests change it in place between calls.
    Ref<TPaginationResult> result = adopt(new TPaginationResult());
    Ref<OBObject> paginationResultForContentNode(HXModelContentNode*) const { return result; }
};

// The static's initializer runs once per process, so several tests can call this without defining
// the classes again. The exposed names must match the selectors the node sends letter for letter,
// or its obRespondsToSelector check fails and the double is passed over.
void registerDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TPaginationResult, OBObject>("TPaginationResult")
            .exposed("pageCount", &TPaginationResult::pageCount)
            .exposed("hintRangeForRelativePageIndex:", &TPaginationResult::hintRangeForRelativePageIndex);
        r.def<TPaginationController, OBObject>("TPaginationController")
            .exposed("paginationResultForContentNode:", &TPaginationController::paginationResultForContentNode);
        hxmodeltest::registerCFIReader();
        return true;
    }();
    (void)once;
}

}  // namespace

// The node is not loaded by hand here: asking for its pages is enough to bring them in.
TEST(HXModelContentNode, PagesOfCharacterIndexesAndAnchors) {
    PagedBook book;
    auto* node = book.node.get();
    struct Case { uint64_t index, page; };
    // A page's end belongs to the next page, but the last page's end to the last page.
    for (Case c : {Case{0, 0}, {9, 0}, {10, 1}, {29, 2}, {30, 2}, {31, OBNotFound}})
        EXPECT_EQ(node->relativePageIndexForBodyCharacterIndex(c.index), c.page) << c.index;
    auto storage = node->bodyStorageForPresentationType(book.paginated());
    // The body storage leads to the character search, so 15 lands on page 1. A null info is turned
    // away before the index is looked at.
    EXPECT_EQ(node->relativePageIndexForCharacterIndex_forInfo(15, storage.get()), 1u);
    EXPECT_EQ(node->relativePageIndexForCharacterIndex_forInfo(15, nullptr), OBNotFound);

    auto pages = node->pagesForPresentationType(book.paginated());
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(node->pageAtRelativeIndex_forPresentationType(2, book.paginated()), pages[2]);
    // One past the last page gives an empty reference without a report, which is why no capture is
    // needed yet.
    EXPECT_FALSE(node->pageAtRelativeIndex_forPresentationType(3, book.paginated()));
    EXPECT_EQ(node->relativeIndexOfPage_forPresentationType(pages[1].get(), book.paginated()), 1u);
    // An anchor at a page boundary belongs to the earlier page; past the text, to none.
    struct AnchorCase { uint64_t location; Ref<HXModelPageInfo> page; };
    for (const AnchorCase& c : {AnchorCase{0, pages[0]}, {10, pages[0]}, {11, pages[1]}, {30, pages[2]}, {31, nullptr}}) {
        auto anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(node, "body", {c.location, 0});
        EXPECT_EQ(node->pageInfoForStorageAnchor_forPresentationType(anchor.get(), book.paginated()), c.page) << c.location;
    }
    // Has to be in place before the out-of-bounds call below, whose report it collects.
    OBAssertionCapture capture;
    EXPECT_EQ(node->contentNodeForRelativePageIndex_forPresentationType(2, book.paginated()), book.node);
    EXPECT_FALSE(node->contentNodeForRelativePageIndex_forPresentationType(3, book.paginated()));
    EXPECT_TRUE(capture.contains("Relative page index out of bounds"));
}

// Walks down the order of sources by changing one at a time. The three counts, 7, 3 and 12, differ
// so that each result shows where it came from.
TEST(HXModelContentNode, PageCountsComeFromTheStoredCountTheBodyOrThePagination) {
    registerDoubles();
    PagedBook book;
    auto* node = book.node.get();
    // Kept in a local for the whole test, because the node holds its controller weakly and would
    // otherwise lose it.
    auto controller = adopt(new TPaginationController());
    controller->result->count = 7;
    node->setReflowablePaginationController(controller.get());
    // The 7 also shows that asking for a count does not load the node: the body would have given
    // 3.
    EXPECT_EQ(node->pageCountForPresentationType(book.paginated()), 7u) << "not loaded: the pagination's result";
    node->willRead();
    EXPECT_EQ(node->pageCountForPresentationType(book.paginated()), 3u) << "the load stored the body's count";
    node->setPageCount_forPresentationType(12, book.paginated());
    EXPECT_EQ(node->pageCountForPresentationType(book.paginated()), 12u) << "a stored count wins";
    // Storing OBNotFound amounts to clearing the stored count.
    node->setPageCount_forPresentationType(OBNotFound, book.paginated());
    EXPECT_EQ(node->pageCountForPresentationType(book.paginated()), 3u) << "an unknown count falls to the body";
    OBAssertionCapture capture;
    EXPECT_EQ(node->pageCountForPresentationType(nullptr), OBNotFound);
    EXPECT_TRUE(capture.contains("presentationType != nil"));

    // A page the background pagination made has its range in the results.
    node->pagesForPresentationType(book.paginated())[1]->setPageStartCharIndex(OBNotFound);
    // Page 1 has just lost its own start index, so its anchor must take its range from this hint.
    controller->result->hint = {12, 8};
    auto anchor = node->storageAnchorForNodeRelativePageIndex(1);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->storageUID(), "body");
    EXPECT_EQ(anchor->range(), (OBRange{12, 8}));
    // Page 0 still knows its own text range, so the hint does not replace it.
    EXPECT_EQ(node->storageAnchorForNodeRelativePageIndex(0)->range(), (OBRange{0, 10}));
    EXPECT_FALSE(node->storageAnchorForNodeRelativePageIndex(3));
    controller->result->hint = OBInvalidRange;
    // With neither a start index of its own nor a valid hint, the page gets no anchor at all.
    EXPECT_FALSE(node->storageAnchorForNodeRelativePageIndex(1));
}

TEST(HXModelContentNode, IdentifiersAndStorages) {
    PagedBook book;
    auto* node = book.node.get();
    OBAssertionCapture capture;
    // Asked before willRead on purpose: isBodyStorage reports an unloaded node and does not load
    // it.
    EXPECT_FALSE(node->isBodyStorage(node)) << "a node not loaded has no bodies";
    EXPECT_TRUE(capture.contains("Asking about an info from unloaded node"));
    node->willRead();
    auto storage = node->bodyStorageForPresentationType(book.paginated());
    EXPECT_TRUE(node->isBodyStorage(storage.get()));
    EXPECT_TRUE(node->hasBodyStorageUID("body"));
    EXPECT_FALSE(node->hasBodyStorageUID("other"));
    EXPECT_TRUE(node->containsInfo(storage.get()));
    // The node is a valid object, but none of its bodies has an ID for it.
    EXPECT_FALSE(node->containsInfo(node));
    EXPECT_EQ(node->legacyBookmarkIDForInfo(storage.get()), "body");
    // An annotation ID is the node's GUID, a hyphen and the info's ID, whereas the legacy bookmark
    // ID above is the info's ID alone.
    EXPECT_EQ(node->annotationIDForInfo(storage.get()), node->nodeGUID() + "-body");
    EXPECT_EQ(HXModelContentNode::legacyBookmarkIDForInfoID_contentNodeID("x", ""), "");
    EXPECT_EQ(node->storagesForPresentationType(book.paginated())->allObjects().size(), 1u);
    EXPECT_EQ(node->storagesForAllPresentationTypes().size(), 1u);
    node->setAbsolutePhysicalPageIndex_forFragment(41, "ch1.xhtml#p2");
    // The first argument plays no part in the lookup, so 0 still finds the 41 stored for the
    // fragment.
    EXPECT_EQ(node->absolutePhysicalPageIndex_forFragment(0, "ch1.xhtml#p2"), 41u);
    EXPECT_EQ(node->absolutePhysicalPageIndex_forFragment(0, "other"), OBNotFound);
}

TEST(HXModelContentNode, DisplayPageNumbersWithRomanFrontMatter) {
    PagedBook book;
    auto* node = book.node.get();
    node->willRead();
    // Loading the chapter does not set a starting number, so the default label applies until one
    // is stored.
    EXPECT_EQ(node->displayStartingPageNumberForPresentationType(book.paginated()), int64_t(OBNotFound));
    EXPECT_EQ(node->pageNumberStringForAbsolutePageIndex_presentationType(1, book.paginated()), "2")
        << "without a printed number: the index plus one";
    node->setDisplayStartingPageNumber_presentationType(1, book.paginated());
    node->setDisplayStartingPageFormat_presentationType(RVWPListNumberFormatUpperRoman, book.paginated());
    // Start 1 plus relative index 2 is 3, written in upper roman. The array filled below holds the
    // same label in lower case.
    EXPECT_EQ(node->pageNumberStringForAbsolutePageIndex_presentationType(2, book.paginated()), "III");

    HXModelContentNode::DisplayPageNumberMap labels;
    std::vector<std::optional<std::string>> array;
    node->accumulateDisplayPageNumbersIntoAbsolutePageIndexMap_AndDisplayPageNumberArray(labels, array);
    ASSERT_EQ(array.size(), 3u);
    EXPECT_EQ(array[0], "i");
    EXPECT_EQ(array[2], "iii");
    // The map leads from a label back to absolute page indexes: "ii" is start 1 plus index 1.
    EXPECT_EQ(labels["ii"], std::vector<uint64_t>{1});

    // A start of 0 in a roman format gives the first page no label, and no map entry.
    node->setDisplayStartingPageNumber_presentationType(0, book.paginated());
    // The call adds to its containers and does not reset them, so they are emptied between runs.
    labels.clear();
    array.clear();
    node->accumulateDisplayPageNumbersIntoAbsolutePageIndexMap_AndDisplayPageNumberArray(labels, array);
    ASSERT_EQ(array.size(), 3u);
    EXPECT_FALSE(array[0]);
    // The values are 0, 1 and 2. The first has no roman numeral, which leaves "i" and "ii" in the
    // map, while the array still has three slots.
    EXPECT_EQ(labels.size(), 2u);

    // Behind a node of two pages, a caller's array without their entries is too short: reported, nothing inserted.
    auto book2 = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, book.context.get());
    auto front = HXModelContentNode::makeWithTitle_includeInTOC_context("Front", true, book.context.get());
    // A stored count is enough to make this node take up two pages; it needs no chapter of its
    // own.
    front->setPageCount_forPresentationType(2, book.paginated());
    // The order matters: with this node first, the lesson's pages begin at absolute index 2.
    book2->addNode(front);
    book2->addNode(book.node);
    labels.clear();
    array.clear();
    OBAssertionCapture capture;
    // The lesson's first page has index 2 but the array is empty, so that page and the two after
    // it are each reported and skipped.
    node->accumulateDisplayPageNumbersIntoAbsolutePageIndexMap_AndDisplayPageNumberArray(labels, array);
    EXPECT_TRUE(array.empty());
    EXPECT_TRUE(labels.empty());
    EXPECT_TRUE(capture.contains("display page number array too short"));
    // Two empty entries hold the places of the front pages. Index 2 now equals the array's size,
    // so the three labels are appended and the array grows to 5.
    array.assign(2, std::nullopt);
    node->setDisplayStartingPageNumber_presentationType(1, book.paginated());
    node->accumulateDisplayPageNumbersIntoAbsolutePageIndexMap_AndDisplayPageNumberArray(labels, array);
    ASSERT_EQ(array.size(), 5u);
    EXPECT_EQ(array[2], "i");
    // The lesson's third page: label 1 + 2, absolute index 2 + 2.
    EXPECT_EQ(labels["iii"], std::vector<uint64_t>{4});
}

TEST(HXModelContentNode, CFIsAreWrittenAndResolvedBack) {
    registerDoubles();
    PagedBook book;
    auto* node = book.node.get();
    // The base is the part of a full CFI before the "!", as the expected strings below show.
    node->setCfiBase("6/4");
    struct Case { uint64_t offset; std::string fragment; };
    // The number after the colon counts from the start of the element named in the path. With
    // "4/4" at 10 and "4/6" at 20, offset 15 gives 5 and offset 35 gives 15.
    for (const Case& c : {Case{10, "4/4[p2]:0"}, {15, "4/4[p2]:5"}, {0, "4/2:0"}, {35, "4/6:15"}})
        EXPECT_EQ(node->cfiFragWithOffset_storageUID(c.offset, "body"), c.fragment) << c.offset;
    EXPECT_EQ(node->cfiFragWithOffset_storageUID(5, "other"), "");
    EXPECT_EQ(node->cfiForOffset_storageUID(15, "body"), "book.folians#epubcfi(/6/4!/4/4[p2]:5)");
    EXPECT_EQ(node->cfiForRange_storageUID_includeFilename({12, 0}, "body", false), "book.folians#epubcfi(/6/4!/4/4[p2]:2)")
        << "an empty range names the file even when not asked";
    // A range is written as two paths after the common base. It runs from 12 to 22, which is 2
    // past the element at 10 and 2 past the one at 20.
    EXPECT_EQ(node->cfiForRange_storageUID_includeFilename({12, 10}, "body", false), "epubcfi(/6/4!/4/4[p2]:2,/4/6:2)");

    struct Back { std::string path; uint64_t location; };
    const Back cases[] = {
        {"4/4[p2]:5", 15},      // written and read back
        {"4/9[p2]:3", 13},      // the id the node knows wins over the path
        {"4/6/1:2", 27},        // the text-child table
        {"4/6/3/2:4", 20},      // towards the root: "4/6" found; its own fragment leads nowhere known
        {"4/8[p2]/1:3", 15},    // towards the root: "p2" found; its fragment "4/4" then leads to "4/4/1"
    };
    for (const Back& c : cases) {
        auto anchor = node->storageAnchorForCfiInnerPathReader(TCFIInnerPath::parse(c.path).get());
        ASSERT_TRUE(anchor) << c.path;
        EXPECT_EQ(anchor->range().location, c.location) << c.path;
        EXPECT_EQ(anchor->contentNode(), book.node);
    }
    // No part of this path leads to a known element, so there is no anchor, not even one at the
    // start of the text.
    EXPECT_FALSE(node->storageAnchorForCfiInnerPathReader(TCFIInnerPath::parse("8/2:0").get()));

    auto reader = adopt(new TCFIReader());
    // The ends are given in reverse: "4/6:5" is 25 and "4/4:2" is 12. The range still comes out in
    // text order, from 12 with a length of 13.
    reader->start = TCFIInnerPath::parse("4/6:5");
    reader->end = TCFIInnerPath::parse("4/4:2");
    auto range = node->storageAnchorForCfiReader(reader.get());
    ASSERT_TRUE(range);
    EXPECT_EQ(range->range(), (OBRange{12, 13}));
    EXPECT_EQ(node->storageAnchorForCfiFrag("4/6")->range().location, 20u) << "the node's own anchors stay as they were";
}

// The search ignores case, since "beta" finds "Beta" as its first match. An n of 0 also gives back
// the starting anchor.
TEST(HXModelContentNode, NthOccurrenceOfAStringAfterAnAnchor) {
    PagedBook book;
    auto* node = book.node.get();
    auto start = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(node, "body", {0, 0});
    struct Case { uint64_t n; uint64_t location; };
    // "beta" occurs twice ("Beta" at 10, "beta" at 26): n = 3 gives back the anchor passed in.
    for (Case c : {Case{1, 10}, {2, 26}, {3, 0}, {0, 0}}) {
        auto found = node->storageAnchorAfterAnchor_forNthInstance_ofSearchString_presentationType(start, c.n, "beta",
                                                                                                  book.paginated());
        ASSERT_TRUE(found);
        EXPECT_EQ(found->range().location, c.location) << c.n;
    }
    // Without a starting anchor there is nothing to fall back on, so the result is empty.
    EXPECT_FALSE(node->storageAnchorAfterAnchor_forNthInstance_ofSearchString_presentationType(nullptr, 1, "beta",
                                                                                              book.paginated()));
}
