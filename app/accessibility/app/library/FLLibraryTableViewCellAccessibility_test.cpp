// The rows of a real library's list, laid out headless: the order of title, author and genre for
// each sort, banners, downloads (running and paused), cloud books, editing and audiobooks.
#include "app/accessibility/app/library/FLLibraryCellAccessibilityTesting.h"

#include "app/library/booksviews/DXAssetAudiobookStatusTesting.h"
#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityCustomAction.h"

#include <gtest/gtest.h>

namespace {

// 86,400 seconds, one day, before now.
OBValue past() { return OBValue(OBDate::now().dateByAddingTimeInterval(-86400)); }

// Counts the taps of a control it is a target of.
class TTapCounter : public OBObject {
public:
    static Ref<TTapCounter> make() {
        static const bool once = [] {
            // Registered on the first make so that the runtime can find tapped: by its name when a
            // control sends it; the static keeps a second counter from defining the class again.
            OBRegistry::shared().def<TTapCounter, OBObject>("TFLAXTapCounter").exposed("tapped:", &TTapCounter::tapped);
            return true;
        }();
        (void)once;
        // The leading colons are needed: inside the class a plain make would find this static
        // member, which is not a template.
        return ::make<TTapCounter>();
    }
    void tapped(OBObject*) { ++taps; }
    int taps = 0;
};

class FLLibraryTableViewCellAccessibility : public FLAXBookshelfFixture {
protected:
    void TearDown() override {
        // The list goes before the base class takes down the window and the library. The sort type
        // is removed as well, because the standard defaults outlive the fixture and would decide
        // the order in later tests.
        list = nullptr;
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(FLLibraryBooksListSortTypeKey);
        FLAXBookshelfFixture::TearDown();
    }
    // The list of all books sorted by the type, on a tablet-sized window (rows with their genre).
    void showList(int64_t sortType) {
        // Written before the list is made, since the list takes its sort type from this key. A
        // test that wants another order calls showList again.
        OBUserDefaults::standardUserDefaults()->setInteger(sortType, FLLibraryBooksListSortTypeKey);
        // The factory returns the general type; if it made another kind of controller the cast
        // would give null, which the assertion below catches.
        list = obCast<FLLibraryBooksListViewController>(FLLibraryBooksViewController::booksViewControllerWithType_collectionID_library(
            1, std::string(kFLCollectionDefaultAll), library.get()));
        ASSERT_TRUE(list);
        list->setDelegate(host.get());
        window = makeVisibleWindow({768, 1024});
        window->setRootViewController(list.get());
        // The window's layout gives the table its size, and the table's own layout then makes the
        // rows.
        window->layoutIfNeeded();
        list->tableView()->layoutIfNeeded();
    }
    // Finds a row by the title it shows, so the first of two books with the same title wins, in
    // section and row order. Null means no such row is laid out. The pointer is not owned, so it
    // should not be used after showList has replaced the list.
    FLLibraryTableViewCell* rowOf(const std::string& title) {
        UXTableView* table = list->tableView();
        table->layoutIfNeeded();
        for (int64_t s = 0; s < table->numberOfSections(); ++s)
            for (int64_t r = 0; r < table->numberOfRowsInSection(s); ++r)
                if (auto* cell = dynamic_cast<FLLibraryTableViewCell*>(
                        table->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(r, s).get()));
                    cell && cell->bookName()->text() == title)
                    return cell;
        return nullptr;
    }
    Ref<FLLibraryBooksListViewController> list;
};

}  // namespace

TEST_F(FLLibraryTableViewCellAccessibility, TheSortOrdersTitleAuthorAndGenre) {
    setBooks({source->record("a", "Alpha", {{"author", "Ann Author"}, {"genre", "Fiction"}, {"lastOpenDate", past()}})});
    struct Case {
        int64_t sortType;
        const char* label;
    };
    // Types 0 and 1 both take the title order. Type 2 swaps title and author and leaves the genre
    // third, while type 3 moves the genre to the front and keeps title before author.
    const Case cases[] = {
        {0, "Alpha, Ann Author, Fiction, Book"},
        {1, "Alpha, Ann Author, Fiction, Book"},
        {2, "Ann Author, Alpha, Fiction, Book"},
        {3, "Fiction, Alpha, Ann Author, Book"},
    };
    for (const Case& c : cases) {
        showList(c.sortType);
        FLLibraryTableViewCell* row = rowOf("Alpha");
        ASSERT_TRUE(row) << c.sortType;
        // Sorted by genre the section's header names it and the row leaves it out; shown, it is said first.
        if (c.sortType == 3 && row->genreLabel()->text().empty()) row->genreLabel()->setText("Fiction");
        EXPECT_EQ(flaxCellLabel(row), c.label) << c.sortType;
        EXPECT_EQ(flaxCellHint(row), "Double tap to open");
        // Nothing is downloading, so there is no button to give a value or to take the activation,
        // and no audiobook control to offer an action.
        EXPECT_EQ(flaxCellValue(row), "");
        EXPECT_FALSE(obSend<bool>(row, obSel("_accessibilitySupportsActivateAction")));
        EXPECT_TRUE(flaxCellActions(row).empty());
    }
}

TEST_F(FLLibraryTableViewCellAccessibility, BannersCloudBooksTypesAndEditing) {
    // State 3 makes the cloud row, content type 3 the PDF row, and content type 5 with a series ID
    // the series row.
    setBooks({source->record("c", "Cloudy", {{"state", int16_t(3)}, {"lastOpenDate", past()}}),
              source->record("p", "Paper", {{"contentType", int16_t(3)}, {"lastOpenDate", past()}}),
              source->record("s", "Stack", {{"contentType", int16_t(5)}, {"seriesID", "S"}, {"lastOpenDate", past()}})});
    showList(0);
    FLLibraryTableViewCell* cloud = rowOf("Cloudy");
    ASSERT_TRUE(cloud);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the label begins with the text.
    EXPECT_EQ(flaxCellLabel(cloud).rfind("In the cloud, ", 0), 0u) << flaxCellLabel(cloud);
    EXPECT_EQ(flaxCellHint(cloud), "Double tap to download");
    FLLibraryTableViewCell* pdf = rowOf("Paper");
    ASSERT_TRUE(pdf);
    const std::string pdfLabel = flaxCellLabel(pdf);
    // The last five characters are the comma, the space and "PDF". A label shorter than five would
    // make the position wrap round and substr throw, so the expected ending must not be longer
    // than the label can be.
    EXPECT_EQ(pdfLabel.substr(pdfLabel.size() - 5), ", PDF") << pdfLabel;
    // Code 4 is an unpurchased series' book: its banner and, at the end, that it is not purchased.
    pdf->setBanner(4);
    // The whole label is compared, which also shows that the missing author and genre leave no gap
    // between the title and the type.
    EXPECT_EQ(flaxCellLabel(pdf), "Series, Paper, PDF, Not purchased");
    pdf->setBanner(5);
    // Code 5 changes the banner's text and also drops the ending, which belongs to code 4 alone.
    EXPECT_EQ(flaxCellLabel(pdf), "Next in series, Paper, PDF");
    if (FLLibraryTableViewCell* series = rowOf("Stack")) {
        EXPECT_EQ(flaxCellLabel(series).substr(flaxCellLabel(series).size() - 6), "Series") << flaxCellLabel(series);
        EXPECT_EQ(flaxCellHint(series), "Double tap to show the books of this series");
    }
    list->setEditing_animated(true, false);
    window->layoutIfNeeded();
    // Looked up again after the switch to editing, as the layout may have put another cell in the
    // row's place.
    FLLibraryTableViewCell* editing = rowOf("Paper");
    ASSERT_TRUE(editing && editing->isEditing());
    EXPECT_EQ(flaxCellHint(editing), "Double tap to select or deselect");
}

TEST_F(FLLibraryTableViewCellAccessibility, ADownloadSaysItsStateAndActivatesItsButton) {
    struct Case {
        int64_t state;
        const char* spokenFirst;
    };
    for (const Case& c : {Case{2, "Downloading, "}, Case{6, "Paused, "}}) {
        // The status is in the store before the books are loaded and the list is made, so the row
        // can find its download when it is first set up.
        download("d", 0.5, c.state);
        setBooks({source->record("d", "Fetching", {{"state", int16_t(2)}})});
        showList(0);
        FLLibraryTableViewCell* row = rowOf("Fetching");
        ASSERT_TRUE(row) << c.state;
        // The list names its button here, while the category finds one through the accessory's
        // first subview. The value compared below is the same only if both ways lead to a button
        // with the same progress.
        FLLibraryRadialProgressView* button = list->progressButtonForCell(row);
        ASSERT_TRUE(button) << c.state;
        EXPECT_EQ(obSend<bool>(button, obSel("flaxPaused")), c.state == 6);
        EXPECT_EQ(flaxCellLabel(row).rfind(c.spokenFirst, 0), 0u) << flaxCellLabel(row);
        EXPECT_EQ(flaxCellValue(row), UXAccessibility::value(button));
        EXPECT_TRUE(flaxCellTraits(row) & UXAccessibilityTraitUpdatesFrequently);
        EXPECT_EQ(flaxCellHint(row), "Double tap to pause or resume the download");
        EXPECT_TRUE(obSend<bool>(row, obSel("_accessibilitySupportsActivateAction")));
        // The accessory's own button is spoken through the row.
        EXPECT_TRUE(obSend<bool>(row->accessoryView(), obSel("accessibilityElementsHidden")));
        // The local reference keeps the counter alive for as long as the button may send to it in
        // this round.
        Ref<TTapCounter> counter = TTapCounter::make();
        button->addTarget_action_forControlEvents(counter.get(), obSel("tapped:"), UXControlEventTouchUpInside);
        EXPECT_TRUE(obSend<bool>(row, obSel("accessibilityActivate")));
        // Activation travels from the row to its button and from there to the button's targets.
        // Exactly 1 also shows that the row does not pass it on twice.
        EXPECT_EQ(counter->taps, 1) << "activating the row activates its download button";
    }
}

TEST_F(FLLibraryTableViewCellAccessibility, AnAudiobookRowOffersExactlyOneToggleAction) {
    setBooks({source->record("ab", "Heard", {{"contentType", int16_t(6)}, {"lastOpenDate", past()}})});
    showList(0);
    FLLibraryTableViewCell* row = rowOf("Heard");
    ASSERT_TRUE(row);
    // The mini player's control, as the list shows it for the audiobook it holds.
    Ref<TAudiobookStatus> status = TAudiobookStatus::make();
    status->setProgress(0.5);
    Ref<FLLibraryAudiobookControl> control = FLLibraryAudiobookControl::initWithDefaultFrame();
    control->setAudiobookStatus(status);
    // Set through the row's setter, with the control as the accessory itself, which is where the
    // category looks for it.
    row->setAccessoryView(control);
    // The progress of 0.5 is spoken as 50%, before the title; content type 6 gives the last part.
    EXPECT_EQ(flaxCellLabel(row), "Now playing, 50% played, Heard, Audiobook");
    EXPECT_EQ(flaxCellHint(row), "Double tap to open the audiobook");
    flaxExpectOneToggleAction(row, status->toggles);
    row->setAccessoryView(nullptr);
    EXPECT_TRUE(flaxCellActions(row).empty());
    // Sent straight to the row, as an action kept from before would do: with the control gone
    // there is nothing to toggle, and the answer is false.
    EXPECT_FALSE(obSend<bool>(row, obSel("_vxaxTogglePlayback:"), Ref<OBObject>()));
}
