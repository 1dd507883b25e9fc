#include "FLTOCContentViewController.h"

#include "FLTOCBookmarksDescription.h"

#include "FLTOCTesting.h"

#include "platform/ui/UXTouchDriver.h"


#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace {

using TOCContentViewControllerTest = toctest::DirectoryFixture<FLTOCContentViewController>;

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
    // A swipe to the left on a row deletes that row's note.
    const GFFloat rowY = GFFloat(list->contentInsets().top + 1.5 * FLTOCContentViewController::rowHeight);
    UXTouchDriver::driverForWindow(window.get())->swipe(list->view()->convertPoint_toView({600, rowY}, nullptr), {-300, 0});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return list->entries().size() == 1; }));
    EXPECT_TRUE(storedAsDeleted(third.get()));
    EXPECT_FALSE(storedAsDeleted(second.get()));

    // Another writer holds the store: nothing is deleted, the row stays and the list says so.
    SQLite::Database raw(db.root.path() + "/db/annotations.sqlite", SQLite::OPEN_READWRITE);
    raw.exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(list->deleteEntryAtIndex(0));
    raw.exec("ROLLBACK");
    ASSERT_EQ(list->entries().size(), 1u);
    EXPECT_EQ(list->entries()[0].annotation, second);
    EXPECT_FALSE(second->isAnnotationDeleted());
    EXPECT_FALSE(storedAsDeleted(second.get()));
    EXPECT_NE(list->deletionFailureMessage().find("could not be deleted"), std::string::npos);
    auto* said = dynamic_cast<UXLabel*>(list->view()->viewWithTag(9998));
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->text(), list->deletionFailureMessage());
    // Once the other writer is done, the store takes the delete.
    EXPECT_TRUE(list->deleteEntryAtIndex(0));
    EXPECT_TRUE(storedAsDeleted(second.get()));
}

}  // namespace
