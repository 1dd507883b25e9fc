/*
 * Drives a book reader through picking, sharing and deleting notes, showing printed page numbers,
 * titling chapters and placing a host's buy button, and checks the toolbars, lists and stored data
 * after each step. The tests share one fixture: a book is written or opened, notes may be added
 * and saved, the reader is shown, and its directory is then opened on the notes list. Small stub
 * objects stand in for the pagination controller and the host. They are registered with the
 * runtime under selector names and must be installed before the step that asks them. State that
 * lives outside a reader, namely the stored page choice and the pagination factory, is put back
 * after each test.
 */
#include "FLFlowingBookViewController.h"

#include "FLEpubReaderTesting.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/tables/VXMenuItem.h"
#include "app/mediacore/tables/VXMenuViewController.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/pageturning/FLSwitcherContent.h"
#include "app/reader/pageturning/FLTOCContentViewController.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXActivityViewController.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class SharingReaderTest : public epubreadertest::ReaderFixture {
protected:
    // The factory is set through a static call and so belongs to no single reader. Both resets
    // come before the base teardown, which takes down what the fixture itself set up.
    void TearDown() override {
        defaults->removeObjectForKey(FLPageBookViewControllerShowPhysicalPagesKey);
        // Replacing the factory also drops the lambda a test may have installed, and with it the
        // reference to the stub that the lambda captured.
        FLBookViewController::setPaginationControllerFactory(&FLFlowingBookViewController::newPaginationControllerByName);
        epubreadertest::ReaderFixture::TearDown();
    }

    // Highlights with notes on the first paragraphs of the first chapter, saved.
    std::vector<Ref<DXAnnotation>> addNotes(DXBookInfo* book, int count) {
        // The result can be shorter than count, because a note that could not be made is reported
        // and skipped. Texts are numbered by i, not by position in the vector.
        std::vector<Ref<DXAnnotation>> notes;
        for (int i = 0; i < count; ++i) {
            // Element steps in a CFI are even, hence 2 * (i + 1): i = 0 gives /4/2/1:0 and i = 2
            // gives /4/6/1:0, the start of the first text in the body's third child element.
            Ref<FLEpubCFILocation> where =
                FLEpubCFILocation::makeWithCFI_error("epubcfi(/6/2!/4/" + std::to_string(2 * (i + 1)) + "/1:0)", nullptr);
            Ref<DXAnnotation> a = book->addAnnotation_location_selectedText_representativeText(
                DXAnnotationTypeHighlight, where.get(), "passage " + std::to_string(i), "passage " + std::to_string(i));
            EXPECT_TRUE(a);
            // EXPECT_TRUE records the failure but carries on, so the null has to be skipped before
            // the note text is set.
            if (!a) continue;
            a->setAnnotationNote("note " + std::to_string(i));
            notes.push_back(a);
        }
        // One save through the first note's context serves the whole batch, which relies on the
        // notes sharing that context. The emptiness check is needed because front() on an empty
        // vector is undefined.
        if (!notes.empty()) db.annotations->saveManagedObjectContext(notes.front()->managedObjectContext());
        return notes;
    }

    // The directory shown with its notes list.
    FLTOCContentViewController* showNotesList() {
        // Section 1 is the directory and section 0 the book. The switcher is fetched after the
        // section change and checked with EXPECT, since gtest's ASSERT macros cannot be used in a
        // function that returns a value. Callers must test the result for null.
        reader->setSection_animated(1, false);
        auto* switcher = dynamic_cast<FLSwitcherContent*>(reader->directorySwitcher());
        EXPECT_NE(switcher, nullptr);
        if (!switcher) return nullptr;
        // Index 2 is the notes list. Layout is forced afterwards so that row frames can be read at
        // once by rowCentre.
        switcher->setSelectedIndex(2);
        window->layoutIfNeeded();
        return dynamic_cast<FLTOCContentViewController*>(switcher->selectedViewController());
    }

    // The middle of a list's row, in the window.
    static GFPoint rowCentre(FLTOCContentViewController* list, int64_t row) {
        // A row at (0, 44) measuring 375 by 44 gives (187.5, 66) in the list's own coordinates,
        // which is then converted for the touch driver, whose taps are aimed at the window.
        const GFRect r = list->rowFrameAtIndex(row);
        return list->view()->convertPoint_toView({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}, nullptr);
    }

    // Leaves out spaces and the title's item, so that tests can compare buttons by identity and
    // order. The result is a snapshot of unowned pointers: call it again after the toolbars
    // change, and read bar->items() directly when a space matters.
    static std::vector<UXBarButtonItem*> items(VXToolbar* bar) {
        std::vector<UXBarButtonItem*> out;
        for (const Ref<UXBarButtonItem>& item : bar->items())
            if (!item->isSpace() && item.get() != bar->titleViewBarButtonItem()) out.push_back(item.get());
        return out;
    }
    // The bottom toolbar that carries the bottom row of a left-to-right book.
    VXToolbar* bottomCarrier() { return reader->toolbars()[3].get(); }
};

// One long session whose steps depend on each other: the picks, the open sheet and the notes left
// after a deletion carry over into the next step, so a step cannot be moved or dropped alone.
TEST_F(SharingReaderTest, NotesArePickedByTapSharedAndDeletedFromTheDirectoryOnAPhone) {
    Ref<DXBookInfo> book = writeBook("sharing-phone", "");
    const std::vector<Ref<DXAnnotation>> notes = addNotes(book.get(), 3);
    show(book.get(), {375, 667});
    // Stops here if the width is not compact, because the short title and the bottom editing row
    // expected below belong to the compact layout.
    ASSERT_TRUE(vx_isCompactWidth(reader->view()));
    // With the book shown there is no server: nothing to share, the share button is off.
    EXPECT_TRUE(reader->assetSharingConnectionServers().empty());
    EXPECT_EQ(reader->bestSupportedBookSharingConnectionType(), DXAssetSharingConnectionTypeNone);

    // The contents list shares the book only; the notes list the book and its notes.
    reader->setSection_animated(1, false);
    reader->updateToolbars(false);
    EXPECT_EQ(reader->bestSupportedBookSharingConnectionType(), DXAssetSharingConnectionTypeBook);
    // The && keeps the cast from being followed when the item has no custom view.
    EXPECT_TRUE(reader->actionBarButtonItem()->customView() &&
                static_cast<UXControl*>(reader->actionBarButtonItem()->customView())->isEnabled());
    FLTOCContentViewController* list = showNotesList();
    ASSERT_NE(list, nullptr);
    // Fatal on mismatch, since entries are indexed further down and the shared text is compared
    // for exactly three notes.
    ASSERT_EQ(list->entries().size(), 3u);
    EXPECT_EQ(reader->bestSupportedBookSharingConnectionType(), DXAssetSharingConnectionTypeBookAndNotes);

    // Picking: the switch is held, the rows take taps as picks, the toolbars carry the editing rows.
    auto* switcher = dynamic_cast<FLSwitcherContent*>(reader->directorySwitcher());
    // The share button offers a menu: the book, or its notes; the second starts picking.
    reader->showActionControls(reader->actionBarButtonItem()->customView());
    // The pump runs before the presented controller is read, and again after the menu item is
    // performed, when the menu must be gone.
    OBTestPump::runFor(1);
    auto* menu = dynamic_cast<VXMenuViewController*>(reader->presentedViewController());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->menuItems().size(), 2u);
    EXPECT_EQ(menu->menuItems()[0]->title(), "Share Book");
    // This selector names the same action the tablet test calls directly as editAnnotations.
    // Performing the menu item covers the route from the menu to the reader as well.
    EXPECT_EQ(menu->menuItems()[1]->action(), obSel("editAnnotations:"));
    menu->menuItems()[1]->perform();
    OBTestPump::runFor(1);
    EXPECT_EQ(reader->presentedViewController(), nullptr);
    EXPECT_TRUE(reader->bookSharingConnectionActive());
    EXPECT_TRUE(list->isSharing());
    EXPECT_FALSE(switcher->tableSwitch()->isEnabled());
    // Whole vectors are compared, so an extra button, a missing one or a changed order fails, not
    // just a wrong button.
    EXPECT_EQ(items(reader->toolbars()[1].get()), std::vector<UXBarButtonItem*>{reader->cancelEditAnnotationsButtonItem()});
    EXPECT_EQ(items(bottomCarrier()), (std::vector<UXBarButtonItem*>{reader->selectAllAnnotationsButtonItem(),
                                                                     reader->shareAnnotationsButtonItem(),
                                                                     reader->deleteAnnotationsButtonItem()}));
    EXPECT_FALSE(reader->shareAnnotationsButtonItem()->isEnabled()) << "nothing picked yet";
    EXPECT_FALSE(reader->deleteAnnotationsButtonItem()->isEnabled());
    EXPECT_EQ(reader->toolbars()[1]->titleView(), nullptr) << "no title while picking";
    EXPECT_EQ(reader->selectAllAnnotationsButtonItem()->title(), "All") << "the phone's short title";

    // A real tap on the second row picks it, and the reader stays in the directory.
    Ref<UXTouchDriver> touches = UXTouchDriver::driverForWindow(window.get());
    // Kept for a second tap after the share sheet has closed. That works because no note is added
    // or removed in between, so row 1 stays where it was.
    const GFPoint row = rowCentre(list, 1);
    touches->tap(row);
    // The pick is awaited rather than checked straight after the tap, because the touch takes
    // effect while the pump runs.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->selectedAnnotationsCount() == 1; }));
    EXPECT_EQ(reader->section(), 1);
    EXPECT_TRUE(list->entries()[1].selected);
    EXPECT_TRUE(reader->shareAnnotationsButtonItem()->isEnabled());
    // rfind with position 0 is a starts-with test: the row must begin with the tick and the note,
    // and may go on with other text.
    EXPECT_EQ(FLTOCContentViewController::rowText(list->entries()[1], true).rfind("\u2713 note 1", 0), 0u);

    // All picked: the row offers none; sharing hands every picked note to the share sheet.
    reader->selectAllAnnotations(nullptr);
    EXPECT_EQ(reader->selectedAnnotationsCount(), 3);
    EXPECT_EQ(items(bottomCarrier()).front(), reader->selectNoneAnnotationsButtonItem());
    reader->shareSelectedAnnotations(nullptr);
    // Waits until the sheet is the presented controller, not merely until it exists, before its
    // items are read and it is cancelled.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->shareSheet() && reader->presentedViewController() == reader->shareSheet(); }));
    auto* sheet = dynamic_cast<UXActivityViewController*>(reader->shareSheet());
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(sheet->activityItems().empty());
    std::string shared;
    // The bar after each item lets one string comparison check the number of items, their order
    // and where each ends.
    for (const OBValue& item : sheet->activityItems()) shared += item.stringValue() + "|";
    EXPECT_EQ(shared, "\u201Cpassage 0\u201D\nnote 0|\u201Cpassage 1\u201D\nnote 1|\u201Cpassage 2\u201D\nnote 2|") << "each quote with its note";
    // A share given up keeps the user picking.
    // The clock moves the sheet's animations on.
    OBTestPump::runFor(1);
    sheet->cancel();
    OBTestPump::runFor(1);
    EXPECT_EQ(reader->presentedViewController(), nullptr);
    EXPECT_TRUE(reader->bookSharingConnectionActive());

    // None, then the first two: deleted in the store, the third stays listed.
    reader->selectNoneAnnotation(nullptr);
    EXPECT_EQ(reader->selectedAnnotationsCount(), 0);
    touches->tap(rowCentre(list, 0));
    touches->tap(row);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->selectedAnnotationsCount() == 2; }));
    reader->deleteSelectedAnnotations(nullptr);
    // A new context reads what was saved. Looking at the objects in notes instead could pass on
    // changes that had not reached the store.
    Ref<OBManagedObjectContext> fresh = db.annotations->newManagedObjectContext();
    for (size_t i = 0; i < notes.size(); ++i) {
        // A deleted note must still be found by its identifier: deletion sets a flag and does not
        // remove the record. Rows 0 and 1 were tapped, so i = 0 and 1 must be flagged and i = 2
        // must not.
        Ref<DXAnnotation> stored =
            DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(notes[i]->annotationUuid(), "", fresh.get());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->isAnnotationDeleted(), i < 2) << i;
    }
    // The list has to have dropped the two rows by itself, as the test asks for no reload. The
    // size is fatal because entry 0 is read next.
    ASSERT_EQ(list->entries().size(), 1u);
    EXPECT_EQ(list->entries()[0].title, "note 2");
    EXPECT_TRUE(reader->bookSharingConnectionActive());

    // Deleting the last note leaves the book alone to share: picking ends and the directory's row is back.
    reader->selectAllAnnotations(nullptr);
    // With no notes left the supported type falls from book and notes to book, and picking has to
    // end without a call to cancel.
    reader->deleteSelectedAnnotations(nullptr);
    EXPECT_TRUE(list->entries().empty());
    EXPECT_EQ(reader->bestSupportedBookSharingConnectionType(), DXAssetSharingConnectionTypeBook);
    EXPECT_FALSE(reader->bookSharingConnectionActive());
    EXPECT_FALSE(list->isSharing());
    EXPECT_TRUE(switcher->tableSwitch()->isEnabled());
    EXPECT_EQ(items(reader->toolbars()[1].get()).back(), reader->actionBarButtonItem());
}

// Covers the layout in which neither dimension is compact: the editing row moves to the top
// toolbar and the bottom one is left empty.
TEST_F(SharingReaderTest, OnATabletTheEditingRowIsTitledButtonsAtTheTopAndLeavingTheDirectoryEndsIt) {
    Ref<DXBookInfo> book = writeBook("sharing-tablet", "");
    addNotes(book.get(), 2);
    // Starts from the saved device and changes just the idiom and the size. The model is set
    // before the reader is shown, so the toolbars are built for a tablet from the start.
    PSDeviceModel tablet = savedDevice;
    tablet.idiom = PSDeviceIdiomPad;
    tablet.screenWidth = 768;
    tablet.screenHeight = 1024;
    PSDevice::currentDevice()->setModel(tablet);
    show(book.get(), {768, 1024});
    ASSERT_FALSE(vx_isCompactWidth(reader->view()) || vx_isCompactHeight(reader->view()));
    ASSERT_NE(showNotesList(), nullptr);
    reader->editAnnotations(nullptr);
    // Top row: select, share, delete; on the right cancel and, in portrait, 16 points of space.
    std::vector<UXBarButtonItem*> top = items(reader->toolbars()[1].get());
    // Fatal because top[3] is read below.
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0], reader->selectAllAnnotationsButtonItem());
    EXPECT_EQ(top[3], reader->cancelEditAnnotationsButtonItem());
    // The unfiltered items are needed here, since the items helper drops the trailing fixed space
    // that is being checked.
    const std::vector<Ref<UXBarButtonItem>>& all = reader->toolbars()[1]->items();
    EXPECT_TRUE(all.back()->isFixedSpace() && all.back()->width() == 16);
    EXPECT_TRUE(items(bottomCarrier()).empty());
    // Titled buttons with their insets; the delete and share titles keep their colour.
    auto* share = dynamic_cast<FLToolbarButton*>(reader->shareAnnotationsButtonItem()->customView());
    auto* remove = dynamic_cast<FLToolbarButton*>(reader->deleteAnnotationsButtonItem()->customView());
    ASSERT_TRUE(share && remove);
    EXPECT_EQ(share->titleForState(UXControlStateNormal), "Share");
    EXPECT_EQ(share->contentEdgeInsets().left, 24);
    EXPECT_EQ(remove->contentEdgeInsets().right, 23);
    EXPECT_FALSE(share->isEnabled());
    // The lookup from a button back to its bar item must return the very item that holds the
    // button.
    EXPECT_EQ(reader->barButtonItemForButton(share), reader->shareAnnotationsButtonItem());
    // The book again: picking ends on its own.
    reader->setSection_animated(0, false);
    EXPECT_FALSE(reader->bookSharingConnectionActive());
    EXPECT_TRUE(reader->assetSharingConnectionServers().empty());
}

// Takes one book through both states of the choice, then checks a second book while the choice is
// still on.
TEST_F(SharingReaderTest, PrintedPageNumbersNameTheNotesOnlyForABookWithAPageListAndTheUsersChoice) {
    epubreadertest::BookShape shape;
    shape.pageList = "<li><a href=\"ch1.xhtml#p3\">iii</a></li>";
    Ref<DXBookInfo> book = writeBook("sharing-printed", shape);
    std::vector<Ref<DXAnnotation>> notes = addNotes(book.get(), 1);
    // addNotes sets no printed page, so it is given by hand and saved again before the reader
    // opens.
    notes[0]->setPhysicalPageNumber("iii");
    db.annotations->saveManagedObjectContext(notes[0]->managedObjectContext());
    show(book.get());
    ASSERT_TRUE(book->hasPhysicalPages());
    // The qualified name skips the override and calls the base class directly. Its answer is the
    // yardstick: while printed pages are off, the override must return the same title.
    const std::string readerTitle = reader->FLBookViewController::tocViewController_pageTitleForAnnotation(nullptr, notes[0].get());
    EXPECT_FALSE(reader->showPhysicalPages());
    EXPECT_EQ(reader->tocViewController_pageTitleForAnnotation(nullptr, notes[0].get()), readerTitle);
    UXButton* toggle = reader->showPhysicalPagesButton();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isSelected());
    EXPECT_EQ(toggle->titleForState(UXControlStateNormal), "Tap to show printed page numbers");

    // The switch flips the stored choice; the notes list then shows the printed page.
    FLTOCContentViewController* list = showNotesList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(reader->toolbars()[3]->titleView(), toggle) << "the switch under the directory";
    // One call has to reach four places: the stored choice, the reader, the button's selected
    // state and the titles in the list that is already open.
    reader->togglePhysicalPages(toggle);
    EXPECT_TRUE(defaults->boolForKey(FLPageBookViewControllerShowPhysicalPagesKey));
    EXPECT_TRUE(reader->showPhysicalPages());
    EXPECT_TRUE(toggle->isSelected());
    EXPECT_EQ(reader->tocViewController_pageTitleForAnnotation(nullptr, notes[0].get()), "iii");
    ASSERT_EQ(list->entries().size(), 1u);
    EXPECT_EQ(list->entries()[0].pageTitle, "iii");
    // The same name reaches the page list's title through the runtime, as the list asks it.
    EXPECT_EQ(obSendBoxed(reader.get(), obSel("tocViewController:pageTitleForAnnotation:"),
                          {OBValue(Ref<OBObject>(list)), OBValue(notes[0])})
                  .stringValue(),
              "iii");

    // A book without a page list has no switch and never shows printed numbers, whatever was chosen.
    Ref<DXBookInfo> plain = writeBook("sharing-plain", "");
    // The stored choice is still true from the toggle above, so the false expected next can come
    // only from the book having no page list. Toggling this reader must leave the stored choice as
    // it is.
    Ref<FLFlowingBookViewController> other = FLFlowingBookViewController::makeWithBook(plain.get());
    EXPECT_FALSE(other->showPhysicalPages());
    EXPECT_EQ(other->showPhysicalPagesButton(), nullptr);
    other->togglePhysicalPages(nullptr);
    EXPECT_TRUE(defaults->boolForKey(FLPageBookViewControllerShowPhysicalPagesKey)) << "the choice stays";
}

TEST_F(SharingReaderTest, ABookWithoutAPageListKeepsItsPageNumbersWhenPrintedPagesWereChosen) {
    // Set before the reader is made, so the choice is already on when the page label is first
    // filled. The label must fall back to the ordinary number, 1.
    defaults->setBool(true, FLPageBookViewControllerShowPhysicalPagesKey);
    show(writeBook("sharing-numbers", "").get());
    reader->setControlsVisible(false);
    reader->updatePageNumber();
    EXPECT_EQ(reader->pageCountLabel()->text(), "1");
}

TEST_F(SharingReaderTest, NotesOfARealBookArePickedAndShared) {
    const std::string path = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
    // Without the book the test prints a line and returns, which counts as a pass. A green run
    // therefore does not prove that the rest was exercised.
    if (!OBFileManager::defaultManager()->fileExistsAtPath(path)) {
        std::printf("skipped: %s is not installed\n", path.c_str());
        return;
    }
    Ref<DXBookInfo> book = db.open(path);
    ASSERT_TRUE(book);
    addNotes(book.get(), 2);
    show(book.get());
    FLTOCContentViewController* list = showNotesList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries().size(), 2u);
    reader->editAnnotations(nullptr);
    reader->selectAllAnnotations(nullptr);
    reader->shareSelectedAnnotations(nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->shareSheet() && reader->presentedViewController() == reader->shareSheet(); }));
    auto* sheet = dynamic_cast<UXActivityViewController*>(reader->shareSheet());
    ASSERT_NE(sheet, nullptr);
    std::string shared;
    for (const OBValue& item : sheet->activityItems()) shared += item.stringValue() + "|";
    // Looks for each passage anywhere in the shared text, so order and punctuation are left to the
    // phone test, which compares the full string.
    for (const char* part : {"passage 0", "passage 1"}) EXPECT_NE(shared.find(part), std::string::npos) << part << " in " << shared;
    OBTestPump::runFor(1);
    sheet->cancel();
    OBTestPump::runFor(1);
    // The explicit way out of picking. The other two, deleting the last note and leaving the
    // directory, are covered by the phone and tablet tests.
    reader->cancelEditAnnotations(nullptr);
    EXPECT_FALSE(list->isSharing());
}

// Names every chapter's first printed page "vii".
class TPrintedPagination : public OBObject {
public:
    // Returns an empty value for a null chapter, so a title can come back only when a chapter was
    // really passed.
    OBValue pageTitleForChapter(OBObject* chapter) { return chapter ? OBValue(std::string("vii")) : OBValue(); }
    static Ref<TPrintedPagination> make() {
        // A function-local static is initialised once, so repeated calls to make do not register
        // the class twice. Registration comes before the instance is created, and the selector
        // string must match the one the reader sends. The other two stubs follow the same pattern.
        static bool once = [] {
            OBRegistry::shared()
                .def<TPrintedPagination, OBObject>("TSharingPrintedPagination")
                .exposed("pageTitleForChapter:", &TPrintedPagination::pageTitleForChapter);
            return true;
        }();
        (void)once;
        return adopt(new TPrintedPagination());
    }
};

TEST_F(SharingReaderTest, WithPrintedPagesShownAChaptersTitleIsThePrintedPageItStartsOn) {
    Ref<TPrintedPagination> pagination = TPrintedPagination::make();
    // Class set-up comes first and the replacement second, so the stub's factory is the last one
    // set when the reader is made.
    FLFlowingBookViewController::initialize();
    // The lambda holds its own reference and returns the same stub for any book, which is why the
    // controller can be compared by identity below.
    FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
    epubreadertest::BookShape shape;
    shape.pageList = "<li><a href=\"ch1.xhtml#p3\">iii</a></li>";
    Ref<DXBookInfo> book = writeBook("sharing-chapters", shape);
    show(book.get());
    ASSERT_FALSE(book->navigationInfos().empty());
    FLNavigationInfo* chapter = book->navigationInfos().front().get();
    EXPECT_EQ(reader->tocViewController_pageTitleForChapter(nullptr, chapter), "") << "the book not counted";
    // Changed while the reader is already showing: the next title must follow the stored choice
    // without the book being reopened.
    defaults->setBool(true, FLPageBookViewControllerShowPhysicalPagesKey);
    EXPECT_EQ(reader->paginationController(), pagination.get());
    EXPECT_TRUE(reader->showPhysicalPages());
    EXPECT_EQ(reader->tocViewController_pageTitleForChapter(nullptr, chapter), "vii");
}

// Counts no chapter until told to, then starts every chapter on page 5.
class TCountingPagination : public OBObject {
public:
    // While false, the range is OBNotFound with length 0. Once true, it covers pages 5 to 7 for
    // whichever chapter is asked about.
    bool counted = false;
    OBRange pageRangeForChapter(OBObject*) { return counted ? OBMakeRange(5, 3) : OBMakeRange(OBNotFound, 0); }
    static Ref<TCountingPagination> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TCountingPagination, OBObject>("TSharingCountingPagination")
                .exposed("pageRangeForChapter:", &TCountingPagination::pageRangeForChapter);
            return true;
        }();
        (void)once;
        return adopt(new TCountingPagination());
    }
};

TEST_F(SharingReaderTest, TheDirectoryHoldsItsThreeListsAndAChapterUncountedHasNoPage) {
    Ref<TCountingPagination> pagination = TCountingPagination::make();
    FLFlowingBookViewController::initialize();
    FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
    epubreadertest::BookShape shape;
    shape.pageList = "<li><a href=\"ch1.xhtml#p3\">iii</a></li>";
    show(writeBook("sharing-directory", shape).get());
    // Fatal because front() is called on this list below, and that is undefined when it is empty.
    ASSERT_FALSE(reader->book()->navigationInfos().empty());
    auto* switcher = dynamic_cast<FLSwitcherContent*>(reader->directorySwitcher());
    ASSERT_NE(switcher, nullptr);
    ASSERT_EQ(switcher->pages().size(), 3u);
    // A list's place in the switcher equals its content type, from 0 to 2. showNotesList depends
    // on this when it selects index 2.
    for (int64_t type = 0; type < 3; ++type) {
        auto* list = dynamic_cast<FLTOCContentViewController*>(switcher->pages()[size_t(type)].get());
        ASSERT_NE(list, nullptr) << "a book whose contents run across has a table for each list";
        EXPECT_EQ(list->tocContentType(), type);
    }
    EXPECT_EQ(reader->directorySwitcher(), switcher) << "made once";
    FLNavigationInfo* chapter = reader->book()->navigationInfos().front().get();
    // An uncounted chapter is reported in two ways: the number is NotFound, while the title is
    // empty rather than that number written out.
    EXPECT_EQ(reader->tocViewController_pageNumberForChapter(nullptr, chapter), FLFlowingBookViewController::NotFound);
    EXPECT_EQ(reader->tocViewController_pageTitleForChapter(nullptr, chapter), "");
    // The stub's flag and the reader's page count both change before asking again. The range (5,
    // 3) must then give number 5 and title "5", with its length playing no part.
    pagination->counted = true;
    reader->setPageCount(20);
    EXPECT_EQ(reader->tocViewController_pageNumberForChapter(nullptr, chapter), 5);
    EXPECT_EQ(reader->tocViewController_pageTitleForChapter(nullptr, chapter), "5");
}

// A host whose buy item stands on a button of its own.
class TBuyHost : public OBObject {
public:
    // Must stay declared above item: members are initialised in declaration order, and item is
    // built from button.
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    Ref<UXBarButtonItem> item = UXBarButtonItem::makeWithCustomView(button);
    Ref<OBObject> buyItem(OBObject*, bool, bool, const std::string&) { return item; }
    // Gives the button only for the item this host handed out, and null for another, so the reader
    // has to pass back the right item to find the button.
    Ref<OBObject> buyButton(OBObject*, OBObject* asked) { return asked == item.get() ? Ref<OBObject>(button) : nullptr; }
    static Ref<TBuyHost> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TBuyHost, OBObject>("TSharingBuyHost")
                .exposed("assetViewControllerBuyButtonItem:isSample:isPreorder:storeID:", &TBuyHost::buyItem)
                .exposed("assetViewController:buyButtonFromBarButtonItem:", &TBuyHost::buyButton);
            return true;
        }();
        (void)once;
        return adopt(new TBuyHost());
    }
};

TEST_F(SharingReaderTest, TheHostsBuyButtonSitsAtTheHeadersHeight) {
    show(writeBook("sharing-buy", "").get());
    Ref<TBuyHost> host = TBuyHost::make();
    // The frame starts at y = 40 with an unusual x of 3, so that a change of height shows up and
    // an unwanted sideways move would too.
    host->button->setFrame({{3, 40}, {60, 30}});
    // The host has to be in place before the toolbars are updated, because that is when its item
    // is asked for and its button placed.
    reader->setAssetViewControllerDelegate(host.get());
    reader->setControlsVisible(true);
    reader->updateToolbars(false);
    EXPECT_EQ(host->button->frame().origin.y, reader->configuration()->headerBuyButtonYOffset());
    EXPECT_EQ(host->button->frame().origin.x, 3) << "only the height moves";
    // The host is local to this test while the reader belongs to the fixture, so the reader is
    // made to let go of it before the host's reference ends.
    reader->setAssetViewControllerDelegate(nullptr);
}

}  // namespace
