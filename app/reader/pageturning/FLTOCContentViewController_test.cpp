/*
 * Runs the list page as contents, bookmarks and notes in a window, over a book and an annotation
 * store that the fixture supplies. Small reader objects stand in as the directory delegate and
 * record what the list tells them, so a test can compare a tap or a press with the entry behind
 * the row. Some steps go through touches, others call the list directly. Where a result arrives
 * through the run loop, the test pumps until it shows and only then checks the details.
 */
#include "FLTOCContentViewController.h"

#include "FLTOCBookmarksDescription.h"
#include "FLTOCPointAnnotationTableCell.h"
#include "FLTOCRangeAnnotationTableCell.h"

#include "FLTOCTesting.h"

#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTraitCollection.h"


#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace {

// A reader that hears where the user picked to go.
class TPickingReader : public OBObject {
public:
    // Grows by one with each selection heard, so a test can tell a single tap's message from a
    // repeated one.
    std::vector<Ref<FLLocation>> picked;
    void directoryContent_didSelectLocation(OBObject*, FLLocation* location) { picked.push_back(Ref(location)); }
    static Ref<TPickingReader> make() {
        // The initializer of a function's static runs once per process, so the class is registered
        // on the first make() and not again, though the tests make a reader for each list type.
        static bool once = [] {
            OBRegistry::shared()
                .def<TPickingReader, OBObject>("TPickingReader")
                .exposed("directoryContent:didSelectLocation:", &TPickingReader::directoryContent_didSelectLocation);
            return true;
        }();
        (void)once;
        return adopt(new TPickingReader());
    }
};

// A reader that previews a chapter's or an annotation's place and hears which one the user pressed through to.
class TPreviewingReader : public OBObject {
public:
    Ref<UXViewController> preview = UXViewController::make();
    // The last chapter or annotation a preview was asked for, and the last one pressed through to.
    // Both are kept as OBObject so that one comparison serves contents and bookmarks alike.
    Ref<OBObject> asked, committed;
    // The comma operator records the argument first and then returns the one preview controller,
    // so a caller can check both what was asked and that this very controller came back.
    Ref<UXViewController> previewForChapter(OBObject*, FLNavigationInfo* chapter) { return asked = Ref<OBObject>(chapter), preview; }
    Ref<UXViewController> previewForAnnotation(OBObject*, DXAnnotation* annotation) { return asked = Ref<OBObject>(annotation), preview; }
    void commitChapter(OBObject*, UXViewController*, FLNavigationInfo* chapter) { committed = Ref<OBObject>(chapter); }
    void commitAnnotation(OBObject*, UXViewController*, DXAnnotation* annotation) { committed = Ref<OBObject>(annotation); }
    static Ref<TPreviewingReader> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TPreviewingReader, OBObject>("TPreviewingReader")
                .exposed("tocViewController:previewViewControllerForChapter:", &TPreviewingReader::previewForChapter)
                .exposed("tocViewController:previewViewControllerForAnnotation:", &TPreviewingReader::previewForAnnotation)
                .exposed("tocViewController:commitPreviewViewController:forChapter:", &TPreviewingReader::commitChapter)
                .exposed("tocViewController:commitPreviewViewController:forAnnotation:", &TPreviewingReader::commitAnnotation);
            return true;
        }();
        (void)once;
        return adopt(new TPreviewingReader());
    }
};

// Adds row lookups to the directory fixture. Both helpers take a row of section 0 and read the
// list as it stands at the call, so a row number means a different entry once a deletion has moved
// the rows up.
class TOCContentViewControllerTest : public toctest::DirectoryFixture<FLTOCContentViewController> {
protected:
    // Null while the list has no table, so callers assert the result before using it.
    UXTableViewCell* cellAt(int64_t row) {
        Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(row, 0);
        return list->tableView() ? list->tableView()->cellForRowAtIndexPath(path.get()) : nullptr;
    }
    // rowFrameAtIndex answers in the list's view; converting to a null view gives window
    // coordinates, which the touch driver works in. A row at (0, 93), 320 wide and 73 high, has
    // its centre at (160, 129.5) before the conversion.
    GFPoint rowCentre(int64_t row) {
        const GFRect r = list->rowFrameAtIndex(row);
        return list->view()->convertPoint_toView({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}, nullptr);
    }
};

// The exclusion is set on the second chapter only, and the first row's full alpha at the end shows
// that the dimming goes by entry and not by list.
TEST_F(TOCContentViewControllerTest, TheContentsListTheBooksEntriesAndASampleChapterIsHalfSeen) {
    show(FLTOCContentViewController::TypeContents);
    const std::vector<Ref<FLNavigationInfo>> chapters = book->navigationInfos();
    ASSERT_GE(chapters.size(), 2u);
    ASSERT_EQ(list->entries().size(), chapters.size());
    EXPECT_EQ(list->reuseIdentifier(), "tocCell");
    EXPECT_EQ(list->emptyListView(), nullptr) << "the contents never explain themselves";
    // An entry carries its own excludedFromSample, filled when the list is read, so changing the
    // chapter leaves the listed entry as it was until the next reading.
    chapters[1]->setIsExcludedFromSample(true);
    ASSERT_FALSE(list->entries()[1].excludedFromSample) << "not yet read again";
    // A new preferred text size reads the list again.
    const std::string size = UXTraitCollection::systemContentSizeCategory();
    // The category is a system-wide setting, so it is put back at once; the list has still seen a
    // change.
    UXTraitCollection::setSystemContentSizeCategory("UXCTContentSizeCategoryXL");
    UXTraitCollection::setSystemContentSizeCategory(size);
    window->layoutIfNeeded();
    EXPECT_TRUE(list->entries()[1].excludedFromSample);
    EXPECT_EQ(list->entries()[1].pageNumber, FLTOCContentViewController::NotFoundPage) << "no page label";
    auto* cell = dynamic_cast<FLTOCTableViewCell*>(cellAt(1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->alpha(), 0.5);
    EXPECT_EQ(cell->textLabel()->text(), list->entries()[1].title);
    EXPECT_TRUE(cell->pageLabel()->isHidden());
    EXPECT_EQ(dynamic_cast<FLTOCTableViewCell*>(cellAt(0))->textLabel()->alpha(), 1);
}

// Each list's rows are its own cells, at their heights, one under the other; a tap on the second opens it.
TEST_F(TOCContentViewControllerTest, TheRowsAreTheListsCellsAtTheirHeightsAndATapOpensTheSecond) {
    // Two bookmarks and two notes at places 1 and 3, so the second row of either list stands at
    // ordinal 3, which the tap below counts on. Only the first note has a long text, so its row
    // has to come out taller than the second.
    annotate(1, 1, "");
    annotate(1, 3, "");
    annotate(2, 1, "first words", "a note long enough to take a second line of the row, and then a third one too, to be sure");
    annotate(2, 3, "second words");
    struct Case {
        int64_t type;
        const char* identifier;
        GFFloat least, most;
    };
    // A bookmark row has a fixed height, so its least and most are both 73. The other two grow
    // with their text: their least is the list's minimum, and 1000 is merely a generous ceiling.
    const Case cases[] = {{FLTOCContentViewController::TypeContents, "tocCell", 52, 1000},
                          {FLTOCContentViewController::TypeBookmarks, "bookmarkCell", 73, 73},
                          {FLTOCContentViewController::TypeNotes, "noteCell", 67, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        show(c.type);
        Ref<TPickingReader> reader = TPickingReader::make();
        list->setDirectoryDelegate(reader.get());
        ASSERT_GE(list->entries().size(), 2u);
        // Runs down the list as the expected top of the next row. With an inset of 20, bookmark
        // rows must start at 20 and 93, and it ends at 166; a gap or an overlap fails the next
        // row's check.
        GFFloat bottom = list->rowFrameAtIndex(0).origin.y;
        EXPECT_EQ(bottom, std::max(list->contentInsets().top, list->centeringInsets().top)) << "the first row under the inset";
        for (int64_t row = 0; row < 2; ++row) {
            const GFRect frame = list->rowFrameAtIndex(row);
            EXPECT_EQ(frame.origin.y, bottom) << row;
            EXPECT_GE(frame.size.height, c.least) << row;
            EXPECT_LE(frame.size.height, c.most) << row;
            EXPECT_EQ(frame.size.height, list->heightForEntryAtIndex(row));
            UXTableViewCell* cell = cellAt(row);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->reuseIdentifier(), c.identifier);
            // A cell's frame is in its superview's coordinates, so it is converted to the list's
            // view before it is compared with the row's frame.
            EXPECT_EQ(cell->superview() ? cell->superview()->convertRect_toView(cell->frame(), list->view()) : GFRectZero, frame);
            bottom += frame.size.height;
        }
        if (c.type == FLTOCContentViewController::TypeBookmarks) {
            EXPECT_NE(dynamic_cast<FLTOCPointAnnotationTableCell*>(cellAt(0)), nullptr);
        }
        if (c.type == FLTOCContentViewController::TypeNotes) {
            auto* note = dynamic_cast<FLTOCRangeAnnotationTableCell*>(cellAt(0));
            ASSERT_NE(note, nullptr);
            EXPECT_GT(list->rowFrameAtIndex(0).size.height, list->rowFrameAtIndex(1).size.height) << "the note's lines";
            EXPECT_EQ(note->noteLabel()->text().rfind("a note long", 0), 0u);
        }
        EXPECT_EQ(list->entryIndexAtPoint({40, list->rowFrameAtIndex(1).origin.y + 1}), 1);
        UXTouchDriver::driverForWindow(window.get())->tap(rowCentre(1));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !reader->picked.empty(); }));
        ASSERT_EQ(reader->picked.size(), 1u);
        EXPECT_EQ(reader->picked[0]->ordinal(), list->entries()[1].location->ordinal());
        // The chapters' ordinals depend on the book, so for the contents the comparison with the
        // entry has to do; the annotations were placed by this test, so their ordinal is known.
        if (c.type != FLTOCContentViewController::TypeContents) {
            EXPECT_EQ(reader->picked[0]->ordinal(), 3);
        }
        window->setRootViewController(nullptr);
    }
}

TEST_F(TOCContentViewControllerTest, AnEmptyListExplainsItselfUntilTheStoreHasABookmark) {
    show(FLTOCContentViewController::TypeBookmarks);
    FLTOCBookmarksDescription* empty = list->emptyListView();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleLabel()->text(), "No Bookmarks");
    EXPECT_FALSE(empty->descriptionLabel()->text().empty());
    // Added while the empty list is on screen. Nothing here asks the list to reload, so the entry
    // can only come from the list following its store, hence the wait.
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

    // The rows shift with each deletion: after this one the second note is row 0 and the third is
    // row 1, so the swipe below lands on the third.
    EXPECT_TRUE(list->deleteEntryAtIndex(0));
    EXPECT_TRUE(list->deletionFailureMessage().empty());
    EXPECT_TRUE(storedAsDeleted(first.get()));
    EXPECT_FALSE(storedAsDeleted(second.get())) << "only that note";
    ASSERT_EQ(list->entries().size(), 2u);
    EXPECT_EQ(list->entries()[0].annotation, second);
    EXPECT_FALSE(list->deleteEntryAtIndex(5)) << "past the rows";
    // A swipe to the left on a row offers to delete that row's note; its button deletes it.
    Ref<UXTouchDriver> touches = UXTouchDriver::driverForWindow(window.get());
    touches->swipe(rowCentre(1), {-300, 0});
    UXTableViewCell* swiped = cellAt(1);
    ASSERT_NE(swiped, nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return swiped->showingDeleteConfirmation(); }));
    EXPECT_EQ(list->entries().size(), 2u) << "nothing gone before the button";
    UXButton* button = swiped->deleteConfirmationButton();
    ASSERT_NE(button, nullptr);
    touches->tap(button->convertPoint_toView({button->bounds().size.width / 2, button->bounds().size.height / 2}, nullptr));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return list->entries().size() == 1; }));
    EXPECT_TRUE(storedAsDeleted(third.get()));
    EXPECT_FALSE(storedAsDeleted(second.get()));

    // Another writer holds the store: nothing is deleted, the row stays and the list says so.
    SQLite::Database raw(db.root.path() + "/db/annotations.sqlite", SQLite::OPEN_READWRITE);
    // A second connection takes SQLite's exclusive lock without writing anything, so the list's
    // own save cannot get through until the rollback.
    raw.exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(list->deleteEntryAtIndex(0));
    // Comes before the stored state is checked, as an exclusive lock can keep other connections
    // from reading too.
    raw.exec("ROLLBACK");
    ASSERT_EQ(list->entries().size(), 1u);
    EXPECT_EQ(list->entries()[0].annotation, second);
    // The object in memory and the stored row are checked apart: a refused save must leave neither
    // marked as deleted.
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

// A firm press on a row previews its place, rising from the row; pressing through takes the reader there.
TEST_F(TOCContentViewControllerTest, AFirmPressOnARowPreviewsItsPlaceAndPressingThroughGoesThere) {
    annotate(1, 1, "");
    annotate(1, 3, "");
    for (int64_t type : {FLTOCContentViewController::TypeContents, FLTOCContentViewController::TypeBookmarks}) {
        SCOPED_TRACE(type);
        show(type);
        Ref<TPreviewingReader> reader = TPreviewingReader::make();
        list->setDirectoryDelegate(reader.get());
        UXPreviewingContext* context = list->tocPreviewingContext();
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->sourceView(), list->tableView());
        // In the table's own coordinates, which are the context's too, since the table is its
        // source view; these points therefore need no conversion, unlike a touch's.
        const GFRect row = list->tableView()->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(1, 0).get());
        EXPECT_EQ(list->previewingContext_viewControllerForLocation(context, {10, row.origin.y + row.size.height + 5000}), nullptr)
            << "no row, no preview";
        Ref<UXViewController> shown = list->previewingContext_viewControllerForLocation(context, {40, row.origin.y + row.size.height / 2});
        EXPECT_EQ(shown, reader->preview);
        EXPECT_EQ(context->sourceRect(), row);
        const FLTOCViewController::Entry& second = list->entries()[1];
        // A bookmark's entry has an annotation and a contents entry a chapter, and the reader is
        // asked through a different method for each.
        const Ref<OBObject> expected = second.annotation ? Ref<OBObject>(second.annotation) : Ref<OBObject>(second.chapter);
        EXPECT_EQ(reader->asked, expected);
        list->previewingContext_commitViewController(context, shown.get());
        EXPECT_EQ(reader->committed, expected);
        // Cleared so that a second message to the reader would show; otherwise the first one's
        // object would still be standing here.
        reader->committed = nullptr;
        list->previewingContext_commitViewController(context, shown.get());
        EXPECT_EQ(reader->committed, nullptr) << "the entry went with the first press through";
        window->setRootViewController(nullptr);
    }
}

}  // namespace
