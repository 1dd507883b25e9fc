#include "FLPaginationController.h"

#include "EpubPaginationFactory.h"
#include "FLEpubPaginationLayoutOperation.h"
#include "FLPaginationLayoutTestReports.h"
#include "FLPaginationTesting.h"

#include "app/reader/bookmodel/FLChapterPageCount.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookmodel/FLNavigationHistory.h"
#include "app/reader/bookmodel/FLPageCountQuery.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/bookmodel/FLPhysicalPageCount.h"
#include "app/reader/bookmodel/FLStoreQuery.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/search/FLTextIndex.h"
#include "app/reader/search/FLTextIndexQueryResult.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/ui/UXTesting.h"

#include "platform/persist/OBEntityDescription.h"

#include <ctime>

using namespace paginationtest;

namespace {

class TLoadDelegate : public OBObject, public PaginatingWebViewDelegate {
public:
    bool finished = false;
    void webViewDidFinishLoad(FLWebView*) override { finished = true; }
    static Ref<TLoadDelegate> make() {
        static bool once = [] {
            OBRegistry::shared().def<TLoadDelegate, OBObject>("TPaginationLoadDelegate").adopts("PaginatingWebViewDelegate")
                .exposed("webViewDidFinishLoad:", &TLoadDelegate::webViewDidFinishLoad);
            return true;
        }();
        (void)once;
        return adopt(new TLoadDelegate());
    }
};

class PaginationControllerTest : public UXToolkitTest {
protected:
    // The pages a paginating web view of one page counts for the document, loaded on its own.
    uint64_t pagesOnItsOwn(DXBookInfo* book, const std::string& href, FLFlowingBookPlistConfiguration* c) {
        const GFSize page = c->layoutSize();
        Ref<PaginatingWebView> view = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, page.width, page.height), true);
        Ref<TLoadDelegate> delegate = TLoadDelegate::make();
        view->setFlWebViewDelegate(delegate.get());
        view->setConfiguration(c);
        view->loadUrl(book->urlForHref(href).get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return delegate->finished; }, 30)) << href;
        return view->pageCount();
    }
};

}  // namespace

TEST_F(PaginationControllerTest, ABookIsLaidOutOffScreenNumberedInDocumentOrderAndFoundAgainFromItsRecords) {
    PaginatedBook b(threeChapterBook());
    ASSERT_TRUE(b.book);
    Ref<ContentStyle> s = style(16);
    Ref<FLFlowingBookPlistConfiguration> c = configuration(1, s.get());
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    LoadedCounter loaded(controller.get());
    controller->repaginateWithStyle_geometry(s.get(), c.get());
    ASSERT_TRUE(runBatchToEnd(controller.get()));

    const auto& documents = controller->paginationInfo();
    ASSERT_EQ(documents.size(), 4u);
    int64_t next = 1;
    for (const auto& d : documents) {
        EXPECT_EQ(d->pageNumber(), next) << d->href();
        // The count is the one a paginating web view of one page gives the document on its own.
        EXPECT_EQ(uint64_t(d->pageCount()), pagesOnItsOwn(b.book.get(), d->href(), c.get())) << d->href();
        next += d->pageCount();
    }
    EXPECT_GT(documents[2]->pageCount(), 2);
    EXPECT_EQ(controller->pageTotal(), next - 1);
    EXPECT_FLOAT_EQ(controller->progress(), 1.0f);

    // Chapters: trimmed names, the deep entry inside its document's pages, the last chapter running to the end.
    const auto& chapters = controller->chapterInfo();
    ASSERT_EQ(chapters.size(), 4u);
    EXPECT_EQ(chapters[0]->name(), "One");
    const int64_t twoStart = documents[2]->pageNumber(), twoEnd = twoStart + documents[2]->pageCount();
    EXPECT_EQ(chapters[1]->pageNumber(), twoStart);
    EXPECT_GT(chapters[2]->pageNumber(), twoStart);
    EXPECT_LT(chapters[2]->pageNumber(), twoEnd);
    EXPECT_EQ(controller->pageRangeForChapterAtIndex(3),
              (OBRange{uint64_t(documents[3]->pageNumber()), uint64_t(documents[3]->pageCount())}));
    EXPECT_EQ(controller->pageRangeForChapterAtIndex(9), FLPaginationController::kEmptyRange);
    EXPECT_EQ(controller->titleForChapterAtPageNumber(chapters[2]->pageNumber()), "Deep in two");
    EXPECT_EQ(controller->chapterIndexForPageNumber(0), FLPaginationController::kNotFound);

    // Printed pages, and the page lookups both ways.
    ASSERT_EQ(controller->physicalPagesInfo().size(), 2u);
    auto titles = controller->physicalPageTitlesForPageNumber(twoEnd - 1);
    ASSERT_TRUE(titles);
    EXPECT_EQ(*titles, std::vector<std::string>{"ii"});
    Ref<FLPageLocation> where = controller->pageLocationForPageNumber(twoStart + 1);
    ASSERT_TRUE(where);
    EXPECT_EQ(where->ordinal(), 2);
    EXPECT_EQ(where->pageOffset(), 1);
    EXPECT_EQ(controller->pageNumberForLocation(where.get()), twoStart + 1);
    Ref<FLPageLocation> past = FLPageLocation::makeWithOrdinal_andOffset(2, documents[2]->pageCount());
    EXPECT_EQ(controller->pageNumberForLocation(past.get()), FLPaginationController::kNotFound);
    EXPECT_GE(loaded.count, 2);
    // The contents page's landmark is recorded too.
    EXPECT_EQ(FLStoreQuery::count(b.db.context.get(), "FLLandmarkPageCount",
                                  OBPredicate::predicateWithFormat("lookupKey ==[n] %@", controller->lookupKey())),
              1u);

    // The table-of-contents page was parsed once: horizontal, no rules.
    EXPECT_EQ(b.book->tocIsVertical().boolValue(), false);
    EXPECT_EQ(b.book->tocIdCssRules().string(), "");

    // Every document went into the book's text index, saved at the batch's end and let go.
    bool isLoaded = true;
    EXPECT_TRUE(FLTextIndex::doesBookIndexWithNameExist_isLoaded(b.book->databaseKey(), &isLoaded));
    EXPECT_FALSE(isLoaded);
    Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(b.book->databaseKey());
    ASSERT_TRUE(index);
    for (uint64_t ordinal = 0; ordinal < 4; ++ordinal) EXPECT_TRUE(index->containsTextUnitWithOrdinal(ordinal)) << ordinal;
    Ref<FLTextIndexQueryResult> found = index->queryForString_maxOrdinal("paragraph 45 holds", 4);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->isCandidateOrdinal(2));
    EXPECT_FALSE(found->allOrdinals());
    VXTextIndex::removeTextIndexWithName(b.book->databaseKey());

    // A second controller finds the records at once, and its batch lays nothing out.
    Ref<FLPaginationController> again = FLPaginationController::newPaginationControllerForBook(b.book.get());
    again->repaginateWithStyle_geometry(style(16).get(), configuration(1, s.get()).get());
    EXPECT_EQ(again->pageTotal(), next - 1);
    EXPECT_EQ(again->lookupKey(), controller->lookupKey());
    ASSERT_TRUE(runBatchToEnd(again.get()));
    EXPECT_EQ(FLPageCountQuery::countDocumentPageCounts(b.db.context.get(), controller->lookupKey()), 4u);
    again->quit();
    controller->quit();
    OBTestPump::drain();
}

TEST_F(PaginationControllerTest, LookupKeysNameTheBookStyleGeometryAndScrollMode) {
    PaginatedBook b(threeChapterBook());
    ASSERT_TRUE(b.book);
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    FLPaginationFactory* factory = controller->factory().get();
    Ref<ContentStyle> s = style(16);
    const std::string paged = factory->lookupKeyForStyle_geometry(s.get(), configuration(1, s.get()).get());
    const std::string key = b.book->databaseKey();
    const GFSize size = configuration(1, s.get())->layoutSize();
    EXPECT_EQ(paged, key + "-0;" + s->summaryString() + ";" + FLPaginationFactory::sizeString(size.width, size.height) + ";0;" +
                         FLPaginationController::sharedPaginationRevision());
    // Equal styles share records; another size does not.
    EXPECT_EQ(factory->lookupKeyForStyle_geometry(style(16).get(), configuration(1, s.get()).get()), paged);
    EXPECT_NE(factory->lookupKeyForStyle_geometry(style(24).get(), configuration(1, s.get()).get()), paged);
    EXPECT_TRUE(factory->lookupKeyForStyle_geometry(s.get(), configuration(2, s.get()).get()).ends_with(
        FLPaginationController::sharedPaginationRevision() + "-scroll"));
    EXPECT_TRUE(factory->lookupKeyForStyle_geometry(s.get(), configuration(3, s.get()).get()).ends_with(
        FLPaginationController::sharedPaginationRevision() + "-hscroll"));
    EXPECT_NE(factory->lookupKeyForStyle_geometry(nullptr, configuration(1, s.get()).get()).find(";.;"), std::string::npos);
    EXPECT_EQ(FLPaginationFactory::sizeString(320, 480), "{320, 480}");
    EXPECT_TRUE(factory->isStyleRequiredForPagination());

    // Without a style nothing starts for a reflowable book.
    controller->repaginateWithStyle_geometry(nullptr, configuration(1, s.get()).get());
    EXPECT_EQ(controller->jobGeneration(), 1u);  // the release's raise only
    OBTestPump::drain();
    EXPECT_TRUE(controller->paginationInfo().empty());
    controller->quit();
    OBTestPump::drain();
}

TEST_F(PaginationControllerTest, AStaleBatchWritesNothingAndAStyleChangeRepaginatesUnderItsOwnKey) {
    PaginatedBook b(threeChapterBook());
    ASSERT_TRUE(b.book);
    Ref<ContentStyle> small = style(16), large = style(26);
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    // Two repaginates in a row: the first batch is stale before it runs.
    controller->repaginateWithStyle_geometry(small.get(), configuration(1, small.get()).get());
    const std::string firstKey = controller->lookupKey();
    controller->repaginateWithStyle_geometry(large.get(), configuration(1, large.get()).get());
    const std::string secondKey = controller->lookupKey();
    ASSERT_NE(firstKey, secondKey);
    ASSERT_TRUE(runBatchToEnd(controller.get()));
    EXPECT_EQ(FLPageCountQuery::countDocumentPageCounts(b.db.context.get(), firstKey), 0u);
    EXPECT_EQ(FLPageCountQuery::countDocumentPageCounts(b.db.context.get(), secondKey), 4u);
    const int64_t largeTotal = controller->pageTotal();

    // A cancel right after the start stops the batch; the next one completes.
    controller->repaginateWithStyle_geometry(small.get(), configuration(1, small.get()).get());
    controller->cancelPagination();
    ASSERT_TRUE(runBatchToEnd(controller.get()));
    EXPECT_EQ(controller->pageTotal(), FLPaginationController::kNotFound);
    controller->repaginateWithStyle_geometry(small.get(), configuration(1, small.get()).get());
    ASSERT_TRUE(runBatchToEnd(controller.get()));
    EXPECT_LT(controller->pageTotal(), largeTotal);

    // Back to the large style: its records answer at once.
    controller->repaginateWithStyle_geometry(large.get(), configuration(1, large.get()).get());
    EXPECT_EQ(controller->pageTotal(), largeTotal);
    controller->quit();
    OBTestPump::drain();
}

// While layout is tested, a current batch's end tells the test driver the book's pagination ended, after every
// document's report; a stale batch tells nothing, and a batch with nothing to lay out still ends the book.
TEST_F(PaginationControllerTest, WhileLayoutIsTestedTheEndOfACurrentBatchIsReportedAfterItsDocuments) {
    PaginatedBook b("F1-reflowable");
    ASSERT_TRUE(b.book);
    Ref<TLayoutReports> reports = TLayoutReports::make();
    TestingLayout testing(reports.get());
    Ref<ContentStyle> small = style(16), large = style(26);
    Ref<FLFlowingBookPlistConfiguration> largeGeometry = configuration(1, large.get());
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    controller->repaginateWithStyle_geometry(small.get(), configuration(1, small.get()).get());
    controller->repaginateWithStyle_geometry(large.get(), largeGeometry.get());
    ASSERT_TRUE(runBatchToEnd(controller.get()));

    const size_t documents = size_t(b.book->linearDocumentCount());
    std::vector<std::string> expected(documents, "document");
    expected.push_back("book");
    EXPECT_EQ(reports->order, expected);
    EXPECT_FALSE(reports->offMainThread);
    const OBValue key(DXTestDriver::getBookKeyWithBook_style_geometry(b.book.get(), large.get(), largeGeometry.get()));
    ASSERT_EQ(reports->books.size(), 1u);
    EXPECT_EQ(reports->books[0], key);
    for (const TLayoutReports::Layout& heard : reports->documents) EXPECT_EQ(heard.info["book"], key) << "one book, one key";

    // Again under the same key: the records answer, nothing is laid out, and the book's end is told again.
    controller->repaginateWithStyle_geometry(large.get(), largeGeometry.get());
    ASSERT_TRUE(runBatchToEnd(controller.get()));
    expected.push_back("book");
    EXPECT_EQ(reports->order, expected);
    controller->quit();
    OBTestPump::drain();
}

TEST_F(PaginationControllerTest, RecordsThatReadBackWrongAreDroppedAndCountedAgain) {
    PaginatedBook b(threeChapterBook());
    ASSERT_TRUE(b.book);
    Ref<ContentStyle> s = style(16);
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    const std::string key = controller->factory()->lookupKeyForStyle_geometry(s.get(), configuration(1, s.get()).get());
    // A stored set whose second document overlaps the first and whose count is negative.
    for (auto [ordinal, first, count] : {std::tuple{0, 1, 3}, std::tuple{1, 2, -7}}) {
        Ref<FLDocumentPageCount> row = FLDocumentPageCount::newEmptyDocumentPageCount(b.db.context.get());
        row->setValue_forKey(int32_t(ordinal), "documentOrdinal");
        row->setValue_forKey(int32_t(count), "pageCount");
        row->setPageNumber(first);
        row->setLookupKey(key);
        row->setValue_forKey(b.book->databaseKey(), "bookDatabaseKey");
    }
    ASSERT_TRUE(b.db.context->save(nullptr));
    controller->repaginateWithStyle_geometry(s.get(), configuration(1, s.get()).get());
    ASSERT_TRUE(runBatchToEnd(controller.get()));
    const auto& documents = controller->paginationInfo();
    ASSERT_EQ(documents.size(), 4u);
    for (const auto& d : documents) EXPECT_GE(d->pageCount(), 1);
    EXPECT_NE(controller->pageTotal(), FLPaginationController::kNotFound);
    controller->quit();
    OBTestPump::drain();
}

// An anchor saved after its documents were loaded reaches the loaded lists once: a whole read made
// before its save's merge ran (here, the one the documents' own save asks for) has it already, and the
// merge must not list it a second time, which shifted every later contents entry by one.
TEST_F(PaginationControllerTest, AnchorsSavedAfterTheirDocumentsWereReadStillReachTheCache) {
    PaginatedBook b(threeChapterBook());
    ASSERT_TRUE(b.book);
    Ref<ContentStyle> s = style(16);
    Ref<FLFlowingBookPlistConfiguration> c = configuration(1, s.get());
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    const std::string key = controller->factory()->lookupKeyForStyle_geometry(s.get(), c.get());
    OBManagedObjectContext* context = b.db.context.get();
    for (int32_t ordinal = 0; ordinal < 4; ++ordinal) {
        Ref<FLDocumentPageCount> row = FLDocumentPageCount::newEmptyDocumentPageCount(context);
        row->setValue_forKey(ordinal, "documentOrdinal");
        row->setValue_forKey(int32_t(1), "pageCount");
        row->setPageNumber(ordinal + 1);
        row->setLookupKey(key);
        row->setValue_forKey(b.book->databaseKey(), "bookDatabaseKey");
    }
    ASSERT_TRUE(context->save(nullptr));
    controller->pause();
    controller->repaginateWithStyle_geometry(s.get(), c.get());
    ASSERT_EQ(controller->paginationInfo().size(), 4u);
    ASSERT_TRUE(controller->chapterInfo().empty());

    // As the results queue saves: a context of its own.
    Ref<OBManagedObjectContext> results = b.db.source->newManagedObjectContext();
    Ref<FLChapterPageCount> chapter = FLChapterPageCount::newEmptyChapterPageNumber(results.get());
    chapter->setValue_forKey(b.book->databaseKey(), "bookDatabaseKey");
    chapter->setValue_forKey("One", "name");
    chapter->setPageNumber(2);
    chapter->setLookupKey(key);
    ASSERT_TRUE(results->save(nullptr));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return controller->chapterInfo().size() == 1; }, 30));
    EXPECT_EQ(controller->paginationInfo().size(), 4u);
    controller->resume();
    controller->quit();
    OBTestPump::drain();
}

// A batch saves each document's records as it goes, and the loaded lists take them as they come:
// the cost of a save does not grow with the records before it (a book of 2,000 documents re-read
// whole after each of its saves took minutes), and a record that does not fit has the set counted again.
TEST_F(PaginationControllerTest, SavedRecordsJoinTheLoadedListsAtACostThatDoesNotGrowWithTheBook) {
    constexpr int kDocuments = 2000, kAnchors = 4;
    std::map<std::string, std::string> files;
    std::string manifest, spine;
    for (int i = 0; i < kDocuments; ++i) {
        const std::string n = std::to_string(i);
        manifest += "<item id=\"d" + n + "\" href=\"d" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"d" + n + "\"/>";
        files["OEBPS/d" + n + ".xhtml"] = xhtml("<p>Paragraph " + n + ".</p>");
    }
    files["OEBPS/content.opf"] =
        "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">many-documents</dc:identifier>"
        "<dc:title>Many</dc:title><dc:language>en</dc:language></metadata><manifest>" + manifest + "</manifest><spine>" + spine +
        "</spine></package>\n";
    files["OEBPS/ch1.xhtml"] = xhtml("<p>Not in the spine.</p>");
    PaginatedBook b(files);
    ASSERT_TRUE(b.book);
    Ref<ContentStyle> s = style(16);
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    controller->setStyle(s.get());
    controller->setConfiguration(configuration(1, s.get()).get());
    controller->updatePaginationCache();
    const std::string key = controller->currentLookupKey();
    ASSERT_EQ(controller->lookupKey(), key);
    // As the results queue does: a context of its own per document, its records saved together.
    auto save = [&](int ordinal, int first, int count) {
        Ref<OBManagedObjectContext> context = b.db.source->newManagedObjectContext();
        Ref<FLDocumentPageCount> row = FLDocumentPageCount::newEmptyDocumentPageCount(context.get());
        row->setValue_forKey(int32_t(ordinal), "documentOrdinal");
        row->setValue_forKey(int32_t(count), "pageCount");
        row->setPageNumber(first);
        row->setLookupKey(key);
        row->setValue_forKey(b.book->databaseKey(), "bookDatabaseKey");
        for (int a = 0; a < kAnchors; ++a) {
            Ref<OBManagedObject> anchor = OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("FLChapterPageCount", context.get());
            anchor->setValue_forKey(int32_t(0), "documentPageOffset");
            anchor->setValue_forKey(int32_t(first), "pageNumber");
            anchor->setValue_forKey(key, "lookupKey");
        }
        EXPECT_TRUE(context->save(nullptr));
        OBTestPump::drain();
    };
    // The work is this thread's (the saves and the merges): its own processor time, not the disk's waits.
    auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    const double start = cpuSeconds();
    for (int i = 0; i < kDocuments; ++i) {
        save(i, i + 1, 1);
        ASSERT_EQ(controller->paginationInfo().size(), size_t(i + 1));
    }
    // A guard, not a measure: about two seconds, where re-reading every record after each save took twenty.
    EXPECT_LT(cpuSeconds() - start, 10.0);
    EXPECT_EQ(controller->paginationInfo(), FLPageCountQuery::documentPageCounts(b.db.context.get(), key));
    EXPECT_EQ(controller->chapterInfo().size(), size_t(kDocuments * kAnchors));
    EXPECT_EQ(controller->pageTotal(), kDocuments);
    EXPECT_EQ(controller->pageNumberForDocumentOrdinal(kDocuments - 1), kDocuments);
    // A record overlapping the one before it is not believed: the stored set is dropped, to be counted again.
    save(kDocuments, 3, 1);
    EXPECT_TRUE(controller->paginationInfo().empty());
    EXPECT_TRUE(FLPageCountQuery::documentPageCounts(b.db.context.get(), key).empty());
    controller->quit();
    OBTestPump::drain();
}

TEST_F(PaginationControllerTest, ADocumentThatDoesNotLayOutInTimeIsAbandonedAndTheBatchGoesOn) {
    PaginatedBook b(threeChapterBook());
    ASSERT_TRUE(b.book);
    FLEpubPaginationLayoutOperation::setLayoutTimeout(0);
    Ref<ContentStyle> s = style(16);
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    LoadedCounter loaded(controller.get());
    controller->repaginateWithStyle_geometry(s.get(), configuration(1, s.get()).get());
    const bool ended = runBatchToEnd(controller.get());
    FLEpubPaginationLayoutOperation::setLayoutTimeout(FLEpubPaginationLayoutOperation::kDefaultLayoutTimeout);
    ASSERT_TRUE(ended);
    // Every document was given up; none was recorded, and the batch still ended.
    EXPECT_TRUE(controller->paginationInfo().empty());
    EXPECT_EQ(controller->pageTotal(), FLPaginationController::kNotFound);
    EXPECT_GE(loaded.count, 2);
    controller->quit();
    OBTestPump::drain();
}

TEST_F(PaginationControllerTest, AFixedLayoutBookIsNumberedFromItsOrdinals) {
    PaginatedBook b("F3-fixed-layout");
    ASSERT_TRUE(b.book);
    ASSERT_TRUE(b.book->isFixedLayout());
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    EXPECT_FALSE(controller->factory()->isStyleRequiredForPagination());
    EXPECT_EQ(controller->currentLookupKey(), b.book->databaseKey() + "-" + FLPaginationController::sharedPaginationRevision());
    controller->repaginateWithStyle_geometry(nullptr, nullptr);
    ASSERT_TRUE(runBatchToEnd(controller.get()));
    const auto& documents = controller->paginationInfo();
    ASSERT_EQ(int64_t(documents.size()), b.book->linearDocumentCount());
    for (const auto& d : documents) {
        EXPECT_EQ(d->pageNumber(), d->documentOrdinal() + 1);
        EXPECT_EQ(d->pageCount(), 1);
    }
    EXPECT_EQ(controller->pageTotal(), documents.back()->documentOrdinal() + 1);
    for (const auto& chapter : controller->chapterInfo()) EXPECT_EQ(chapter->valueForKeyAs<int32_t>("documentPageOffset"), 0);
    // A second batch adds nothing.
    controller->repaginateWithStyle_geometry(nullptr, nullptr);
    ASSERT_TRUE(runBatchToEnd(controller.get()));
    EXPECT_EQ(FLPageCountQuery::countDocumentPageCounts(b.db.context.get(), controller->lookupKey()), documents.size());
    controller->quit();
    OBTestPump::drain();
}

TEST_F(PaginationControllerTest, PauseNestsAndResumeWithoutPauseGoesNegative) {
    PaginatedBook b(threeChapterBook());
    ASSERT_TRUE(b.book);
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    controller->pause();
    controller->pause();
    EXPECT_TRUE(controller->layoutQueue()->isSuspended());
    controller->resume();
    EXPECT_TRUE(controller->layoutQueue()->isSuspended());
    controller->resume();
    EXPECT_FALSE(controller->layoutQueue()->isSuspended());
    controller->resume();  // the count goes to -1
    controller->pause();   // back to 0 from -1: no suspension
    EXPECT_FALSE(controller->layoutQueue()->isSuspended());
    EXPECT_FLOAT_EQ(controller->progress(), 0.0f);
    controller->quit();
    OBTestPump::drain();
}

TEST_F(PaginationControllerTest, TheReaderReachesTheControllerByName) {
    PaginatedBook b(threeChapterBook());
    ASSERT_TRUE(b.book);
    OBClass* cls = obClassNamed("FLPaginationController");
    ASSERT_TRUE(cls);
    Ref<OBObject> controller =
        obSend<Ref<OBObject>>(cls, obSel("newPaginationControllerForBook:"), static_cast<OBObject*>(b.book.get()));
    ASSERT_TRUE(controller);
    int progressChanges = 0;
    auto observation = obObserve(controller.get(), "progress", OBKeyValueObservingOptionNew,
                                 [&](OBObject*, const OBDictionary&) { ++progressChanges; });
    Ref<ContentStyle> s = style(16);
    Ref<FLFlowingBookPlistConfiguration> c = configuration(1, s.get());
    obSend<void>(controller.get(), obSel("repaginateWithStyle:geometry:"), static_cast<OBObject*>(s.get()),
                 static_cast<OBObject*>(c.get()));
    auto* typed = static_cast<FLPaginationController*>(controller.get());
    ASSERT_TRUE(runBatchToEnd(typed));
    EXPECT_EQ(obSend<int64_t>(controller.get(), obSel("pageTotal")), typed->pageTotal());
    EXPECT_GE(progressChanges, 4) << "one change a recorded document";
    EXPECT_FLOAT_EQ(obValueForKey(controller.get(), "progress").floatValue(), 1.0f);
    EXPECT_EQ(obSend<std::string>(controller.get(), obSel("titleForChapterAtPageNumber:"), int64_t(1)), "");
    Ref<FLLocation> where = obSend<Ref<FLLocation>>(controller.get(), obSel("pageLocationForPageNumber:"), int64_t(1));
    ASSERT_TRUE(where);
    const OBRange range = obUnbox<OBRange>(obSendBoxed(controller.get(), obSel("pageRangeForChapterAtIndex:"), {OBValue(uint64_t(0))}));
    EXPECT_EQ(int64_t(range.location), typed->chapterInfo()[0]->pageNumber());
    EXPECT_EQ(obValueForKey(controller.get(), "_chapterInfo").array().size(), typed->chapterInfo().size());
    Ref<FLNavigationHistory> history = FLNavigationHistory::make();
    obSend<void>(controller.get(), obSel("setNavigationHistory:"), static_cast<OBObject*>(history.get()));
    EXPECT_EQ(typed->navigationHistory(), history.get());
    typed->quit();
    OBTestPump::drain();
}

// What the layout learns about the book itself (its contents' direction) is saved from the layout's own context;
// the reader's record of the book takes it, and its observers hear it (the contents button waits on it).
TEST_F(PaginationControllerTest, WhatTheLayoutLearnsOfTheBookReachesTheReadersRecord) {
    PaginatedBook b(threeChapterBook());
    ASSERT_TRUE(b.book);
    ASSERT_TRUE(b.book->tocIsVertical().isNull());
    int heard = 0;
    Ref<OBKeyValueObservation> observation = obObserve(b.book.get(), "tocIsVertical", 0, [&](OBObject*, const OBDictionary&) { ++heard; });
    Ref<ContentStyle> s = style(16);
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    controller->repaginateWithStyle_geometry(s.get(), configuration(1, s.get()).get());
    ASSERT_TRUE(runBatchToEnd(controller.get()));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !b.book->tocIsVertical().isNull(); }, 30));
    EXPECT_GT(heard, 0);
    observation->invalidate();
}
