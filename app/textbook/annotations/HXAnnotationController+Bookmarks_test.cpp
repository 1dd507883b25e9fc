/*
 * Drives the annotation controller's bookmarks and reading location against a small test book and
 * checks the records that reach its store. Most checks go in through a controller call and come
 * out twice, once through the controller's own queries and once through the stored records. The
 * expected numbers fit a book of twelve pages, three to a node, so absolute page 5 is the third
 * page of node 1. Each test opens its own book, and the last one opens a second book over the same
 * folder to show what survives a reopen.
 */
#include "HXAnnotationController.h"

#include "DXAnnotation+HXAdditions.h"
#include "HXBookmarkTesting.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBFetchedResultsController.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <gtest/gtest.h>

using namespace hxbookmarktest;

namespace {

// A history that names its page, so comparing it with what comes back also shows that it was saved
// with that page and not another.
OBValue historyOf(uint64_t page) { return OBValue(OBDictionary{{"spots", OBValue(OBArray{OBValue(int64_t(page))})}}); }

}  // namespace

// Follows two bookmarks, one made from a page info and one from an absolute page number, from
// storing through lookup to removal. Both kinds must answer to a lookup by page number.
TEST(HXAnnotationController, BookmarksByPageInfoAndByPageAreStoredFoundAndRemoved) {
    Book book;
    HXAnnotationController* c = book.controller.get();
    // A page's bookmark by page info: found by its range.
    c->bookmarkPageInfo_anchor(book.page(0, 1).get(), book.anchor(0, {10, 10}).get());
    EXPECT_TRUE(c->isPageInfoBookmarked(book.page(0, 1).get()));
    EXPECT_FALSE(c->isPageInfoBookmarked(book.page(0, 0).get()));
    EXPECT_TRUE(c->isAbsolutePhysicalPageBookmarked(1)) << "its page is filled in from its range when it is stored";
    // By absolute page, its anchor reaching one past the text's end: stored one character shorter.
    c->bookmarkAbsolutePhysicalPage_anchor(5, book.anchor(1, {20, 11}).get());
    EXPECT_TRUE(c->isAbsolutePhysicalPageBookmarked(5));
    EXPECT_FALSE(c->isAbsolutePhysicalPageBookmarked(4));

    std::vector<Ref<DXAnnotation>> marks = book.stored(DXAnnotationTypeBookmark);
    // Asserted rather than expected: with another count the loop below would check the wrong
    // records, or none.
    ASSERT_EQ(marks.size(), 2u);
    for (const auto& m : marks) {
        EXPECT_EQ(m->annotationStyle(), 0);
        EXPECT_EQ(hx_annotationBookVersion(m.get()), "2.0");
        // No order is assumed among the stored records. The page tells them apart, 5 for the
        // second bookmark and 1 for the first, and so picks the node and range to expect.
        const bool byPage = hx_absolutePhysicalPageIndex(m.get()) == 5;
        EXPECT_EQ(hx_annotationContentNodeID(m.get()), book.node(byPage ? 1 : 0)->nodeGUID()) << "filed under its own node";
        // Ranges are location and length: {20, 11} ends at 31 in a text of 30 characters and is
        // stored as {20, 10}, while {10, 10} lies inside its text and keeps its length.
        EXPECT_EQ(hx_annotationStorageRange(m.get()), (byPage ? OBRange{20, 10} : OBRange{10, 10}));
    }
    EXPECT_EQ(c->numberOfBookmarks(), 2u);
    EXPECT_EQ(c->allBookmarkIdentifiers().size(), 2u);

    // Removing: by page, by page info, and from a page without bookmarks (reported, nothing changes).
    c->unbookmarkPageInfo_absolutePageIndex(book.page(1, 2).get(), 5);
    EXPECT_FALSE(c->isAbsolutePhysicalPageBookmarked(5));
    EXPECT_EQ(c->allBookmarkIdentifiers().size(), 1u) << "the book-wide list follows each change";
    {
        // The capture lives in this block alone, so what it holds was reported by this one call.
        OBAssertionCapture capture;
        // With OBNotFound as the page number, the page info alone has to identify the bookmark.
        c->unbookmarkPageInfo_absolutePageIndex(book.page(0, 0).get(), OBNotFound);
        EXPECT_TRUE(capture.contains("Trying to remove bookmark from page without bookmark"));
    }
    // The refused removal was for the neighbouring page of the same node; this bookmark must have
    // outlived it.
    EXPECT_TRUE(c->isPageInfoBookmarked(book.page(0, 1).get()));
    c->unbookmarkPageInfo_absolutePageIndex(book.page(0, 1).get(), OBNotFound);
    EXPECT_FALSE(c->isPageInfoBookmarked(book.page(0, 1).get()));
    EXPECT_EQ(c->numberOfBookmarks(), 0u);
    EXPECT_TRUE(book.stored(DXAnnotationTypeBookmark).empty());
}

TEST(HXAnnotationController, BookmarksHonourTheSwitchesAndTheMenuListsThemFromTheStore) {
    Book book;
    HXAnnotationController* c = book.controller.get();
    // Added in the order 0, 7, 3, so a list sorted 0, 3, 7 cannot come from the order of
    // insertion.
    c->bookmarkAbsolutePhysicalPage_anchor(0, book.anchor(0, {0, 10}).get());
    c->bookmarkAbsolutePhysicalPage_anchor(7, book.anchor(2, {10, 10}).get());
    c->bookmarkAbsolutePhysicalPage_anchor(3, book.anchor(1, {0, 10}).get());
    Ref<OBObject> list = c->allBookmarksFetchedResultsController();
    auto* results = dynamic_cast<OBFetchedResultsController*>(list.get());
    ASSERT_TRUE(results);
    ASSERT_TRUE(results->performFetch(nullptr));
    std::vector<uint64_t> pages;
    for (const auto& o : results->fetchedObjects())
        if (auto* a = dynamic_cast<DXAnnotation*>(o.get())) pages.push_back(hx_absolutePhysicalPageIndex(a));
    EXPECT_EQ(pages, (std::vector<uint64_t>{0, 3, 7})) << "a fixed-layout book's bookmarks by page";

    // Writing off: additions and removals are dropped; reading off: nothing is found and there is no list.
    c->setAnnotationsWriteEnabled(false);
    c->bookmarkAbsolutePhysicalPage_anchor(9, book.anchor(3, {0, 10}).get());
    // The reverse of a removal by page info: no page info, and the page number alone names the
    // bookmark.
    c->unbookmarkPageInfo_absolutePageIndex(nullptr, 7);
    EXPECT_FALSE(c->isAbsolutePhysicalPageBookmarked(9));
    // Reading is still on here, so the switch for writing leaves existing bookmarks visible.
    EXPECT_TRUE(c->isAbsolutePhysicalPageBookmarked(7));
    EXPECT_FALSE(c->canModifyBookmarks());
    c->setAnnotationsWriteEnabled(true);
    c->destroyBookmarkForIdentifier(c->allBookmarkIdentifiers().front().get());
    // Three were stored and one is gone. Which one is left open, as no order is assumed for the
    // identifiers.
    EXPECT_EQ(c->numberOfBookmarks(), 2u);
    c->setAnnotationsReadEnabled(false);
    EXPECT_FALSE(c->isAbsolutePhysicalPageBookmarked(7));
    // Two bookmarks are still stored, so the missing list is the effect of the switch and not of
    // an empty store.
    EXPECT_FALSE(c->allBookmarksFetchedResultsController());
}

// Locations are given to the records by hand, then the controller's own request is run in the same
// context to see how it sorts them.
TEST(HXAnnotationController, AReflowableBooksBookmarksAreListedByLocationWithNumbersByValue) {
    Book book(true);
    HXAnnotationController* c = book.controller.get();
    for (size_t n : {2, 0, 1}) c->bookmarkPageInfo_anchor(book.page(n, 0).get(), book.anchor(n, {0, 10}).get());
    // The locations a bookmark menu sorts by; "/10" after "/9".
    Ref<OBManagedObjectContext> moc = book.provider->newManagedObjectContext();
    // Node order and location order differ on purpose: node 2 has the lowest location. Compared as
    // plain text, "/10" would come before "/2" and "/9"; compared by value the order is 2, 9, 10.
    std::map<std::string, std::string> locationOf = {{book.node(0)->nodeGUID(), "epubcfi(/6/9!/4)"},
                                                     {book.node(1)->nodeGUID(), "epubcfi(/6/10!/4)"},
                                                     {book.node(2)->nodeGUID(), "epubcfi(/6/2!/4)"}};
    for (const auto& a : DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext("GEO-1", false, moc.get()))
        a->setAnnotationLocation(locationOf[hx_annotationContentNodeID(a.get()).value_or("")]);
    ASSERT_TRUE(book.provider->saveManagedObjectContext(moc.get()));
    std::vector<std::string> order;
    const OBValue found = moc->executeFetchRequest_error(c->allBookmarksFetchRequest().get(), nullptr);
    // The request answers with a boxed value, so it has to be known to be an array before its
    // elements are read.
    ASSERT_TRUE(found.isArray());
    for (const auto& a : found.array())
        order.push_back(a.objectAs<DXAnnotation>()->annotationLocation());
    EXPECT_EQ(order, (std::vector<std::string>{"epubcfi(/6/2!/4)", "epubcfi(/6/9!/4)", "epubcfi(/6/10!/4)"}));
}

TEST(HXAnnotationController, TheReadingLocationStoresPlaceHistoryAndProgress) {
    struct Case {
        const char* name;
        bool sample;
        uint64_t page;
        // The share of the book read, counting the current page: (page + 1) / 12, so page 5 gives
        // 6 / 12. Page 40 would give 41 / 12 and is held at 1. A sample book stays at 0 whatever
        // the page.
        float progress;
    } cases[] = {
        {"the first page", false, 0, 1.0f / 12},
        {"the middle", false, 5, 0.5f},
        {"the last page", false, 11, 1.0f},
        {"past the end: capped", false, 40, 1.0f},
        {"a sample book", true, 5, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new book for each case, since a high-water mark left by an earlier case would hide a
        // lower one.
        Book book(false, c.sample);
        book.save(c.page, 1, historyOf(c.page));
        std::vector<Ref<DXAnnotation>> kept = book.stored(DXAnnotationTypeReadingLocation);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_FLOAT_EQ(kept[0]->readingProgress(), c.progress);
        EXPECT_FLOAT_EQ(kept[0]->readingProgressHighWaterMark(), c.progress);
        EXPECT_EQ(kept[0]->annotationStyle(), book.controller->currentAnnotationStyle());
        Ref<OBObject> found;
        OBValue history;
        ASSERT_TRUE(book.controller->getPlaceholder_andPageHistory(&found, &history));
        auto* place = dynamic_cast<HXPageLocation*>(found.get());
        ASSERT_TRUE(place);
        // The cap applies to the progress and not to the place: page 40 comes back as 40.
        EXPECT_EQ(place->absolutePhysicalPageIndex(), c.page);
        EXPECT_EQ(place->range(), (OBRange{0, 10}));
        EXPECT_EQ(place->storageUID(), "body");
        // The node handed in at the save is kept even where the page lies elsewhere, as page 0
        // does in node 0.
        EXPECT_EQ(place->contentNodeGUID(), book.node(1)->nodeGUID());
        EXPECT_EQ(history, historyOf(c.page));
    }
}

TEST(HXAnnotationController, ReadingLocationsCollapseToOneTheMarkOnlyRisesAndNilRemovesIt) {
    Book book;
    HXAnnotationController* c = book.controller.get();
    // Three records, as two devices and an old version may leave them: the one nearest the start stays.
    Ref<OBManagedObjectContext> moc = book.provider->newManagedObjectContext();
    std::string nearest;
    // The lowest page is written second, so neither the first nor the last record written can pass
    // for the right choice.
    for (uint64_t page : {8, 2, 6}) {
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(moc.get());
        a->setAnnotationAssetID("GEO-1");
        a->setAnnotationType(DXAnnotationTypeReadingLocation);
        // Of the open version, so that no migration orphans them.
        hx_setAnnotationBookVersion(a.get(), "2.0");
        // Schema and book version are checked separately: an older schema alone would also make
        // the record due for migration.
        a->setAnnotationVersion("4");
        hx_setAbsolutePhysicalPageIndex(a.get(), page);
        // A record holds the node's GUID and the storage id joined in one string; a place read
        // back gives them apart, as contentNodeGUID and storageUID.
        a->setValue_forKey(OBValue(book.node(0)->nodeGUID() + "-body"), "plStorageUUID");
        if (page == 2) nearest = a->annotationUuid();
    }
    ASSERT_TRUE(book.provider->saveManagedObjectContext(moc.get()));
    EXPECT_EQ(dynamic_cast<HXPageLocation*>(c->placeholder().get())->absolutePhysicalPageIndex(), 2u);
    book.save(9);
    std::vector<Ref<DXAnnotation>> kept = book.stored(DXAnnotationTypeReadingLocation);
    ASSERT_EQ(kept.size(), 1u);
    // The surviving record is updated in place: it keeps its identity and takes the new page,
    // instead of being replaced by a fresh one.
    EXPECT_EQ(kept[0]->annotationUuid(), nearest);
    EXPECT_EQ(hx_absolutePhysicalPageIndex(kept[0].get()), 9u);
    // Back to an earlier page: the progress follows, the high-water mark stays.
    book.save(2);
    // The mark keeps the 10 / 12 reached at page 9, while the progress drops to 3 / 12 for page 2.
    EXPECT_FLOAT_EQ(c->readingProgressHighwaterMark().floatValue(), 10.0f / 12);
    EXPECT_FLOAT_EQ(book.stored(DXAnnotationTypeReadingLocation)[0]->readingProgress(), 3.0f / 12);
    // A page without text: no storage and no node given, stored under the page's node all the same.
    c->setPlaceholder_pageHistoryDictionary_withContentNode(
        HXPageLocation::makeWithAbsolutePageIndex(7).get(), historyOf(7), nullptr);
    kept = book.stored(DXAnnotationTypeReadingLocation);
    ASSERT_EQ(kept.size(), 1u);
    // With three pages to a node, page 7 is the second page of node 2, and that node is found from
    // the page number alone.
    EXPECT_EQ(hx_annotationContentNodeID(kept[0].get()), book.node(2)->nodeGUID());
    EXPECT_EQ(dynamic_cast<HXPageLocation*>(c->placeholder().get())->absolutePhysicalPageIndex(), 7u);
    // Written while writing is off too.
    c->setAnnotationsWriteEnabled(false);
    // Unlike a bookmark, the place is still updated with the switch off, and the removal by a null
    // place below goes through as well.
    book.save(4);
    EXPECT_EQ(dynamic_cast<HXPageLocation*>(c->placeholder().get())->absolutePhysicalPageIndex(), 4u);
    c->setPlaceholder_pageHistoryDictionary_withContentNode(nullptr, {}, nullptr);
    EXPECT_TRUE(book.stored(DXAnnotationTypeReadingLocation).empty());
    // The mark lives in the reading location's record, so once that is gone it is null rather than
    // 0.
    EXPECT_TRUE(c->readingProgressHighwaterMark().isNull());
}

TEST(HXAnnotationController, WithoutAReadingLocationNoBookHasAPlace) {
    struct Case {
        const char* name;
        bool epub, saved, pointer;
        // The call's return value, which is not whether a place was found: it is true with nothing
        // saved and false when the caller passes no pointer for the location.
        bool answer;
        uint64_t page;  // OBNotFound: no location
    } cases[] = {
        {"fixed layout, nothing saved: none", false, false, true, true, OBNotFound},
        {"reflowable, nothing saved: none (it opens on its contents)", true, false, true, true, OBNotFound},
        {"reflowable, saved: the saved place", true, true, true, true, 4},
        {"no location pointer: NO, the history still given", true, true, false, false, OBNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book book(c.epub);
        if (c.saved) book.save(4, 0, historyOf(4));
        Ref<OBObject> found;
        OBValue history;
        OBAssertionCapture capture;
        EXPECT_EQ(book.controller->getPlaceholder_andPageHistory(c.pointer ? &found : nullptr, &history), c.answer);
        EXPECT_EQ(history, c.saved ? historyOf(4) : OBValue());
        // A null object casts to null, so this line also serves the cases without a place.
        auto* place = dynamic_cast<HXPageLocation*>(found.get());
        if (c.page == OBNotFound) {
            EXPECT_FALSE(place);
            continue;
        }
        ASSERT_TRUE(place);
        EXPECT_EQ(place->absolutePhysicalPageIndex(), c.page);
        EXPECT_EQ(place->contentNodeGUID(), book.node(0)->nodeGUID());
    }
}

TEST(HXAnnotationController, TheNavigatorAndTheBookViewReachTheReadingLocationByName) {
    // Held outside the inner block, so the folder outlives the first book and the second can open
    // the same store.
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    {
        Book book(false, false, folder);
        OBObject* c = book.controller.get();
        obSend<void>(c, obSel("setPlaceholder:pageHistoryDictionary:withContentNode:"), static_cast<OBObject*>(book.location(7, 2).get()),
                     historyOf(7), static_cast<OBObject*>(book.node(2)));
    }
    // The same package and store opened again: the book reopens at its last place.
    Book again(false, false, folder);
    OBObject* c = again.controller.get();
    Ref<OBObject> found;
    OBValue history;
    obSend<void>(c, obSel("getPlaceholder:andPageHistory:"), &found, &history);
    EXPECT_EQ(obCast<HXPageLocation>(obSend<Ref<OBObject>>(c, obSel("placeholder")))->absolutePhysicalPageIndex(), 7u);
    EXPECT_EQ(history, historyOf(7));
    // Page 7 was the furthest reached, hence 8 / 12. The tolerance allows for float rounding,
    // which an exact comparison of doubles would not.
    EXPECT_NEAR(obSendBoxed(c, obSel("readingProgressHighwaterMark"), {}).doubleValue(), 8.0 / 12, 1e-6);
    obSend<void>(c, obSel("bookmarkAbsolutePhysicalPage:anchor:"), uint64_t(1), static_cast<OBObject*>(again.anchor(0, {10, 10}).get()));
    EXPECT_TRUE(obSend<bool>(c, obSel("isAbsolutePhysicalPageBookmarked:"), uint64_t(1)));
    // The reading location is stored for this book too, and must not be counted as a bookmark.
    EXPECT_EQ(obSend<uint64_t>(c, obSel("numberOfBookmarks")), 1u);
    EXPECT_TRUE(obConformsToProtocol(c, "HXBookmarkProvider"));
}
