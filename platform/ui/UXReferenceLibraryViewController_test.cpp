/*
 * Presents the dictionary screen and the look-up sheet in a visible window, then reads back the
 * laid-out cells, labels and navigation stack. The fixture installs one small dictionary before
 * each test, with two entries that differ only in case, so "quire" gives two rows and "folio"
 * gives none. The tests that look at rows present the screen from the shared root controller
 * without animation and lay out the window first, because only visible cells are read. Some checks
 * go by selector, key or class name instead of a C++ call, which covers the registered names too.
 */
#include "platform/ui/UXReferenceLibraryViewController.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/system/lookup/PSAsset.h"
#include "platform/system/lookup/PSDictionaryTestFiles.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXContentUnavailableView.h"
#include "platform/ui/UXLongDefinitionViewController.h"
#include "platform/ui/UXLookupViewController.h"
#include "platform/ui/UXNoDefinitionViewController.h"
#include "platform/ui/UXShortDefinitionView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/UXTouchDriver.h"

namespace {

// Installs a dictionary asset on the device, as the asset service leaves it.
void installDictionary(const std::string& id, const std::string& name, std::vector<std::pair<std::string, std::string>> entries) {
    // The dictionary goes under a path ending in its id, and the information text written below
    // carries the same id as its key. That text names only the id of this call; ids from earlier
    // calls are not merged in.
    psWriteDictionary(PSAsset::installedPath(PSAssetTypeDictionary) + "/" + id, name, entries, false);
    std::string info = PSAsset::localInformationPath(PSAssetTypeDictionary);
    // The parent directory is made before the file, its path cut at the last slash: "a/b/info"
    // gives "a/b".
    OBFileManager::defaultManager()->createDirectoryAtPath(info.substr(0, info.rfind('/')), true);
    OBFileManager::defaultManager()->createFileAtPath(
        info, OBData::fromString("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + id + "</key><dict/></dict></plist>"));
}

// Holds the window and the root controller that the tests present from, both made anew for each
// test along with the "english-1" dictionary.
class UXReferenceLibraryViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        // The two headwords differ only in the case of their first letter, so a lookup that
        // ignores case finds both and one that respects it finds a single entry.
        installDictionary("english-1", "English", {{"quire", "Four sheets of paper folded."}, {"Quire", "A choir."}});
        window = makeVisibleWindow(UXScreen::mainScreen()->bounds().size);
        root = UXViewController::make();
        window->setRootViewController(root.get());
    }
    // A row's short definition, as the list shows it.
    static UXShortDefinitionView* summaryOf(UXTableViewCell* cell) {
        // Gives null when the cell has no such view, since a dynamic_cast of null is null; rows()
        // relies on this to pass over other cells.
        return dynamic_cast<UXShortDefinitionView*>(firstSubviewNamed(cell, "_UXShortDefinitionView"));
    }
    // Searches depth first and returns the first match in subview order. The starting view itself
    // is not tested, and a subclass of the named class counts as a match.
    static UXView* firstSubviewNamed(UXView* root, const char* name) {
        for (const auto& child : root->subviews()) {
            if (obIsKindOfClass(child.get(), obClassNamed(name))) return child.get();
            if (UXView* found = firstSubviewNamed(child.get(), name)) return found;
        }
        return nullptr;
    }
    // The texts of the rows the screen shows.
    static std::vector<std::string> rows(UXReferenceLibraryViewController* screen) {
        std::vector<std::string> out;
        // Only cells on screen are read, so a row scrolled out of view is missing from the result,
        // and the window must have been laid out beforehand.
        for (const auto& cell : screen->definitionsController()->tableView()->visibleCells())
            if (UXShortDefinitionView* summary = summaryOf(cell.get()))
                out.push_back(summary->dictionaryLabel()->text() + ": " + summary->definitionTextView()->text());
        return out;
    }
    // Presents without animation and lays out at once, so the cells exist when the call returns.
    void show(UXViewController* screen) {
        root->presentViewController_animated_completion(screen, false);
        window->layoutIfNeeded();
    }
    Ref<UXWindow> window;
    Ref<UXViewController> root;
};

}  // namespace

TEST_F(UXReferenceLibraryViewControllerTest, ATermShowsEveryDefinitionOfTheInstalledDictionaries) {
    // "QUIRE" matches neither installed spelling exactly, so a true answer shows that the lookup
    // ignores case.
    EXPECT_TRUE(UXReferenceLibraryViewController::dictionaryHasDefinitionForTerm("QUIRE"));
    // Sent to the class object by selector, so this covers the registered class method as well as
    // the answer for a missing term.
    EXPECT_FALSE(obSend<bool>(obClassOf<UXReferenceLibraryViewController>(), obSel("dictionaryHasDefinitionForTerm:"),
                              std::string("folio")));
    // An empty term yields a null reference, not a screen with no rows.
    EXPECT_FALSE(UXReferenceLibraryViewController::initWithTerm(""));
    Ref<UXReferenceLibraryViewController> screen = UXReferenceLibraryViewController::initWithTerm("quire");
    root->presentViewController_animated_completion(screen.get(), false);
    window->layoutIfNeeded();
    // The rows follow the order in which the entries were installed, and both carry the
    // dictionary's name.
    EXPECT_EQ(rows(screen.get()), (std::vector<std::string>{"English: Four sheets of paper folded.", "English: A choir."}));
    EXPECT_EQ(screen->baseNavigationController()->topViewController()->title(), "quire");
    // The list must also be reachable by key under this name, and be the very object that the
    // accessor returns.
    EXPECT_EQ(obValueForKey(screen.get(), "_multiDefViewController").objectAs<UXViewController>().get(),
              screen->definitionsController());

    EXPECT_EQ(obClassNameOf(screen->definitionsController()), "_UXRemoteDictionaryViewController");
    // The page for a missing term stays null when the term has definitions.
    EXPECT_EQ(screen->noDefinitionController(), nullptr);
}

TEST_F(UXReferenceLibraryViewControllerTest, ATapOnARowOpensItsDefinitionWholeAndBackReturnsToTheList) {
    // Long enough that the whole text differs clearly from what a row with limited lines can show.
    const std::string longText = "Four sheets of paper folded to form eight leaves, as in a medieval manuscript; "
                                 "also any collection of leaves one within another in a book, and a set of twenty-four "
                                 "or twenty-five sheets of paper of the same size and quality.";
    // The information file now names "english-2" alone. The count of two rows below depends on the
    // entries of "english-1" not being listed as well; otherwise there would be four.
    installDictionary("english-2", "English", {{"quire", longText}, {"Quire", "A choir."}});
    Ref<UXReferenceLibraryViewController> screen = UXReferenceLibraryViewController::initWithTerm("quire");
    show(screen.get());
    UXTableView* table = screen->definitionsController()->tableView();
    ASSERT_EQ(table->visibleCells().size(), 2u);
    UXTableViewCell* second = table->visibleCells()[1].get();
    ASSERT_TRUE(summaryOf(second));
    // The second row's text is short, yet it must have the same line limit and at least the
    // minimum row height.
    EXPECT_EQ(summaryOf(second)->definitionTextView()->numberOfLines(), UXShortDefinitionView::definitionLines);
    EXPECT_GE(second->bounds().size.height, UXReferenceLibraryViewController::definitionRowHeight);

    // The touch driver works in the window's coordinates, so the cell's bounds are converted
    // first. The tap lands in the middle: a row at (0, 100) measuring 320 by 60 is tapped at (160,
    // 130).
    const GFRect first = table->visibleCells()[0]->convertRect_toView(table->visibleCells()[0]->bounds(), window.get());
    UXTouchDriver::driverForWindow(window.get())->tap({first.origin.x + first.size.width / 2, first.origin.y + first.size.height / 2});
    OBTestPump::runFor(1);  // the push's transition
    window->layoutIfNeeded();
    UXNavigationController* nav = screen->baseNavigationController();
    // The cast gives null if the list is still on top, so the assertion below also catches a tap
    // that opened nothing.
    auto* whole = dynamic_cast<UXLongDefinitionViewController*>(nav->topViewController());
    ASSERT_TRUE(whole) << "the tap opens the definition";
    EXPECT_EQ(obClassNameOf(whole), "_UXLongDefinitionViewController");
    EXPECT_EQ(whole->title(), "English");
    auto* text = obValueForKey(whole, "_definitionTextView").objectAs<UXTextView>().get();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), longText) << "the whole definition, not the row's lines";
    EXPECT_FALSE(text->isEditable());
    EXPECT_TRUE(text->textColor()->isEqual(UXColor::blackColor().get()));

    // Popping may release the definition page, so the raw pointers "whole" and "text" are not used
    // after this.
    nav->popViewControllerAnimated(false);
    window->layoutIfNeeded();
    EXPECT_EQ(nav->topViewController(), screen->definitionsController());
    screen->showDefinitionAtIndex(7);  // out of range: nothing opens
    EXPECT_EQ(nav->topViewController(), screen->definitionsController());
}

TEST_F(UXReferenceLibraryViewControllerTest, ATermNoDictionaryHasShowsTheNoDefinitionPage) {
    // The invalid range selects no part of the string, so the whole of "folio" becomes the term.
    Ref<UXLookupViewController> none = UXLookupViewController::initWithString_range("folio", OBInvalidRange);
    // Set before the sheet is presented; the white title checked below depends on the page taking
    // up this style.
    none->setStyle(UXLookupViewControllerStyleDark);
    show(none.get());
    UXViewController* page = none->baseNavigationController()->topViewController();
    ASSERT_TRUE(page);
    EXPECT_EQ(page, none->noDefinitionController());
    EXPECT_EQ(obClassNameOf(page), "_UXNoDefinitionViewController");
    EXPECT_EQ(page->title(), "folio");
    EXPECT_TRUE(page->navigationItem()->rightBarButtonItem()) << "Done dismisses";
    auto* unavailable = dynamic_cast<UXContentUnavailableView*>(firstSubviewNamed(page->view(), "_UXContentUnavailableView"));
    ASSERT_TRUE(unavailable);
    EXPECT_EQ(unavailable->titleLabel()->text(), "No definition found");
    EXPECT_TRUE(unavailable->titleLabel()->textColor()->isEqual(UXColor::whiteColor().get())) << "in the sheet's dark style";
    // A width above zero shows that the label was really laid out, not merely given its text.
    EXPECT_GT(unavailable->titleLabel()->frame().size.width, 0);
    // rows() goes through definitionsController(), so the list controller must exist even while
    // the page is shown in its place.
    EXPECT_TRUE(rows(none.get()).empty()) << "no row stands in for the page";
}

TEST_F(UXReferenceLibraryViewControllerTest, AReplacedClassHookColoursTheScreen) {
    // Class methods are looked up on the metaclass, so the hook is replaced there and not on the
    // class itself.
    OBClass* side = obClassOf<UXReferenceLibraryViewController>()->metaclass();
    OBSel background = obSel("_backgroundColor");
    // The previous implementation is kept because the class is shared by the whole process, and a
    // lasting replacement would colour the screens of later tests.
    const OBImp* original = side->replaceMethod(
        background, obImpFromClosure(std::function<Ref<UXColor>(OBObject*)>([](OBObject*) { return UXColor::blackColor(); })));
    Ref<UXReferenceLibraryViewController> screen = UXReferenceLibraryViewController::initWithTerm("quire");
    root->presentViewController_animated_completion(screen.get(), false);
    window->layoutIfNeeded();
    // Put back only after the layout, since the cells ask for their colour while they are built,
    // but before the assertions, since a failed ASSERT leaves the test at once and would skip the
    // restoring.
    side->replaceMethod(background, original);
    EXPECT_TRUE(screen->view()->backgroundColor()->isEqual(UXColor::blackColor().get()));
    ASSERT_FALSE(screen->definitionsController()->tableView()->visibleCells().empty());
    UXTableViewCell* cell = screen->definitionsController()->tableView()->visibleCells()[0].get();
    EXPECT_TRUE(cell->backgroundColor()->isEqual(UXColor::blackColor().get()));
    EXPECT_TRUE(summaryOf(cell)->backgroundColor()->isEqual(UXColor::blackColor().get()));
    // With the hook restored, the class answers white again.
    EXPECT_TRUE(UXReferenceLibraryViewController::_backgroundColor()->isEqual(UXColor::whiteColor().get()));
}

TEST_F(UXReferenceLibraryViewControllerTest, TheLookUpSheetDefinesTheRangeOfItsStringInItsStyle) {
    struct Case {
        OBRange range;
        std::string term;
    } cases[] = {{{3, 5}, "quire"}, {{3, 50}, "quire of"}, {OBInvalidRange, "\u00e9 quire of"}, {{0, 0}, "\u00e9 quire of"}};
    for (const auto& c : cases) {
        auto sheet = UXLookupViewController::initWithString_range(" \u00e9 quire of ", c.range);
        EXPECT_EQ(sheet->term(), c.term) << c.range.location;
    }
    // A range counted in UTF-16 units: the accented letter is one.
    auto sheet = UXLookupViewController::initWithString_range("\u00e9 quire", {2, 5});
    EXPECT_EQ(sheet->term(), "quire");
    sheet->setStyle(UXLookupViewControllerStyleDark);
    root->presentViewController_animated_completion(sheet.get(), false);
    window->layoutIfNeeded();
    EXPECT_EQ(rows(sheet.get()).size(), 2u);
    UXTableViewCell* cell = sheet->definitionsController()->tableView()->visibleCells()[0].get();
    EXPECT_TRUE(summaryOf(cell)->definitionTextView()->textColor()->isEqual(UXColor::whiteColor().get()));
    // Sent by selector while the sheet is on screen, so this covers both the registered setter and
    // the recolouring of rows already shown. The argument is cast to int64_t, the integer type the
    // message carries.
    obSend<void>(sheet.get(), obSel("setStyle:"), int64_t(UXLookupViewControllerStyleLight));
    // The cell is fetched again because a change of style may replace the row's cell, which would
    // leave the old pointer stale.
    cell = sheet->definitionsController()->tableView()->visibleCells()[0].get();
    EXPECT_TRUE(summaryOf(cell)->dictionaryLabel()->textColor()->isEqual(UXColor::blackColor().get()));
}

TEST_F(UXReferenceLibraryViewControllerTest, TheLookUpSheetsDismissHandlerRunsOnceItHasLeftTheScreen) {
    Ref<UXLookupViewController> sheet = UXLookupViewController::initWithString_range("quire", {0, 5});
    int runs = 0;
    // The counter is captured by reference, so the checks below can tell a handler that never ran
    // from one that ran twice.
    sheet->setDismissCompletionHandler([&runs] { ++runs; });
    show(sheet.get());
    EXPECT_EQ(runs, 0) << "shown, not yet dismissed";
    root->dismissViewControllerAnimated_completion(false);
    window->layoutIfNeeded();
    EXPECT_EQ(runs, 1);
}
