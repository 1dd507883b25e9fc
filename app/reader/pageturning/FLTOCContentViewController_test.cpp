#include "FLTOCContentViewController.h"

#include "FLTOCBookmarksDescription.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace {

// A list of one of the real book's kinds, shown in a window, over a book database and annotation store.
class TOCContentViewControllerTest : public UXToolkitTest {
protected:
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    Ref<UXWindow> window;
    Ref<FLTOCContentViewController> list;

    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        list = nullptr;
        UXToolkitTest::TearDown();
    }
    void show(int64_t type) {
        ASSERT_NE(book, nullptr);
        list = FLTOCContentViewController::make();
        list->setTocContentType(type);
        list->setBook(book.get());
        window = makeVisibleWindow({768, 1024});
        window->setRootViewController(list.get());
        window->layoutIfNeeded();
    }
    Ref<DXAnnotation> annotate(int32_t type, int64_t ordinal, const std::string& text, const std::string& note = {}) {
        Ref<DXAnnotation> a = book->addAnnotation_location_selectedText_representativeText(type, FLLocation::makeWithOrdinal(ordinal).get(),
                                                                                          text, text);
        if (a && !note.empty()) a->setAnnotationNote(note);
        db.annotations->saveManagedObjectContext(book->annotationsManagedObjectContext());
        return a;
    }
    // Whether the store itself holds the annotation as deleted, read afresh.
    bool storedAsDeleted(DXAnnotation* annotation) {
        Ref<OBManagedObjectContext> fresh = db.annotations->newManagedObjectContext();
        Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
        request->setPredicate(OBPredicate::predicateWithFormat("annotationUuid == %@", annotation->annotationUuid()));
        const OBValue found = fresh->executeFetchRequest_error(request.get(), nullptr);
        EXPECT_EQ(found.array().size(), 1u);
        auto stored = found.array().empty() ? nullptr : obCast<DXAnnotation>(found.array().front().object());
        return stored && stored->isAnnotationDeleted();
    }
};

TEST_F(TOCContentViewControllerTest, TheContentsListTheBooksEntriesAndASampleChapterIsHalfSeen) {
    show(FLTOCContentViewController::TypeContents);
    const std::vector<Ref<FLNavigationInfo>> chapters = book->navigationInfos();
    ASSERT_GE(chapters.size(), 2u);
    ASSERT_EQ(list->entries().size(), chapters.size());
    EXPECT_EQ(list->reuseIdentifier(), "tocCell");
    EXPECT_EQ(list->emptyListView(), nullptr) << "the contents never explain themselves";
    chapters[1]->setIsExcludedFromSample(true);
    list->reloadEntries();
    EXPECT_TRUE(list->entries()[1].excludedFromSample);
    EXPECT_EQ(list->entries()[1].pageNumber, FLTOCContentViewController::NotFoundPage) << "no page label";
    const GFPoint second{40, GFFloat(list->contentInsets().top + 1.5 * FLTOCContentViewController::rowHeight)};
    UXView* row = list->view()->hitTest_withEvent(second, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->alpha(), 0.5);
}

TEST_F(TOCContentViewControllerTest, AnEmptyListExplainsItselfUntilTheStoreHasABookmark) {
    show(FLTOCContentViewController::TypeBookmarks);
    FLTOCBookmarksDescription* empty = list->emptyListView();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleLabel()->text(), "No Bookmarks");
    EXPECT_FALSE(empty->descriptionLabel()->text().empty());
    annotate(1, 2, "");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return list->entries().size() == 1; }));
    EXPECT_EQ(list->emptyListView(), nullptr);
    EXPECT_EQ(list->entries()[0].title, "Bookmark") << "no chapter title from a reader";
    EXPECT_EQ(list->entries()[0].location->ordinal(), 2);
}

TEST_F(TOCContentViewControllerTest, ASwipeDeletesOnlyThatNoteAndAStoreThatFailsKeepsItAndSaysSo) {
    Ref<DXAnnotation> first = annotate(2, 1, "first words", "first note");
    Ref<DXAnnotation> second = annotate(2, 3, "second words");
    Ref<DXAnnotation> third = annotate(2, 4, "third words");
    show(FLTOCContentViewController::TypeNotes);
    ASSERT_EQ(list->entries().size(), 3u);
    EXPECT_EQ(list->entries()[0].note, "first note");
    EXPECT_EQ(list->entries()[1].text, "second words");

    EXPECT_TRUE(list->deleteEntryAtIndex(0));
    EXPECT_TRUE(list->deletionFailureMessage().empty());
    EXPECT_TRUE(storedAsDeleted(first.get()));
    EXPECT_FALSE(storedAsDeleted(second.get())) << "only that note";
    ASSERT_EQ(list->entries().size(), 2u);
    EXPECT_EQ(list->entries()[0].annotation, second);
    EXPECT_FALSE(list->deleteEntryAtIndex(5)) << "past the rows";

    // Another writer holds the store: nothing is deleted, the row stays and the list says so.
    SQLite::Database raw(db.root.path() + "/db/annotations.sqlite", SQLite::OPEN_READWRITE);
    raw.exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(list->deleteEntryAtIndex(0));
    raw.exec("ROLLBACK");
    ASSERT_EQ(list->entries().size(), 2u);
    EXPECT_EQ(list->entries()[0].annotation, second);
    EXPECT_FALSE(second->isAnnotationDeleted());
    EXPECT_FALSE(storedAsDeleted(second.get()));
    EXPECT_NE(list->deletionFailureMessage().find("could not be deleted"), std::string::npos);
    auto* said = dynamic_cast<UXLabel*>(list->view()->viewWithTag(9998));
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->text(), list->deletionFailureMessage());
}

}  // namespace
