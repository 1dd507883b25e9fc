// The collections list over a real library: which rows each use dims, naming, renaming, reordering
// and deleting collections, and changes from elsewhere.
#include "app/library/screen/FLCollectionsListViewController.h"

#include "app/library/screen/FLCollectionsListCell.h"
#include "app/library/datasources/tolano/FLLibraryDataSourceTolano.h"
#include "app/library/screen/FLLibraryScreenTesting.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/ui/UXSwitch.h"
#include "platform/frameworks/fllibrary/FLCollection+Screens.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayoutGuide.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"

namespace {

// The screen's side of the list, recording what it hears.
class TListDelegate : public OBObject, public FLCollectionsListViewDelegate {
public:
    // One line per callback, in call order, such as "move 1 Mine". Tests look at the last entry or
    // count equal ones.
    std::vector<std::string> heard;
    // Has to be set before a deletion is tried, because the deletion callback works on it.
    Ref<FLLibrary> library;
    // What the deletion callback returns, and so what the list shows as selected if the deleted
    // collection was the selected one. Left empty, the deleted collection itself is returned.
    Ref<FLCollection> answerForDeletion;
    // Kept after the alert call returns, so a test can play the user's answer whenever it likes.
    std::function<void(bool, bool)> alertHandler;
    static Ref<TListDelegate> make() {
        // A static local runs its initialiser on the first call only, so the class is registered
        // once however many fixtures make a delegate. It happens before the object exists, so the
        // protocol is already known when the list is given the delegate as a plain object.
        static const bool once = [] {
            OBRegistry::shared().def<TListDelegate, OBObject>("TCollectionsListDelegate").adopts("FLCollectionsListViewDelegate");
            return true;
        }();
        (void)once;
        return adopt(new TListDelegate());
    }
    void collectionListView_cancelSelected(OBObject*, bool cancelled) override { heard.push_back(cancelled ? "cancel" : "close"); }
    void collectionListView_collectionSelected(OBObject*, FLCollection* c) override { heard.push_back("select " + c->collectionID()); }
    void collectionListView_moveSelected_toCollection_animationDestination(OBObject*, const std::vector<Ref<FLLibraryAsset>>& books,
                                                                           FLCollection* c, GFRect) override {
        heard.push_back("move " + std::to_string(books.size()) + " " + c->collectionID());
    }
    void collectionListView_collectionChanged(OBObject*, FLCollection* c) override { heard.push_back("changed " + c->collectionID()); }
    // Deletes for real, because the list leaves that to its delegate; without this the row counts
    // and stored titles checked later would not change.
    Ref<FLCollection> collectionListView_collectionDeleted_deletdEdora(OBObject*, FLCollection* c, bool books) override {
        heard.push_back("deleted " + c->collectionID() + (books ? " with books" : ""));
        library->collectionController()->deleteCollectionWithCollectionID(c->collectionID());
        return answerForDeletion ? answerForDeletion : Ref(c);
    }
    // The alert has no actions of its own, as tests call the handler directly. Its first value
    // says whether to delete, the second whether the books go too: (false, false) cancels, (true,
    // true) deletes both.
    Ref<UXAlertController> collectionListView_alertControllerForDeletingCollection_completionHandler(
        OBObject*, FLCollection* c, std::function<void(bool, bool)> handler) override {
        heard.push_back("alert " + c->collectionID());
        alertHandler = std::move(handler);
        return UXAlertController::alertControllerWithTitle_message_preferredStyle("Delete", "", UXAlertControllerStyleAlert);
    }
    void collectionListViewShowAllPurchasesChanged(OBObject*) override { heard.push_back("purchases"); }
};

// Has to equal the text colour the cells use for rows that cannot be picked, since dimmed()
// compares against it.
const Ref<UXColor> kDimmed = UXColor::colorWithWhite_alpha(0.7, 1);

class FLCollectionsListTest : public FLLibraryScreenTest {
protected:
    // The base set-up comes first because it supplies the library and the device used here. Two
    // books are enough to tell content types apart: e1 has the default attributes and p1 is a PDF.
    void SetUp() override {
        FLLibraryScreenTest::SetUp();
        delegate = TListDelegate::make();
        delegate->library = library;
        addBooks(device.get(), {{"e1", {}}, {"p1", {{"contentType", int16_t(FLAssetContentTypePDF)}}}});
    }
    // Goes from the outside in: the window lets go of the list, then the list and its delegate are
    // dropped, and only then does the base take the library down. The window is checked because a
    // test may fail before opening one.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        list = nullptr;
        delegate = nullptr;
        FLLibraryScreenTest::TearDown();
    }
    // Without ids the list is opened for browsing, with ids for moving those books. The library,
    // delegate and selection are set before the window gets the controller, so they are in place
    // when the view loads. A second call replaces both the list and the window.
    void open(const std::vector<std::string>& moving = {}) {
        std::vector<Ref<FLLibraryAsset>> books;
        for (const std::string& id : moving) books.push_back(asset(id));
        list = FLCollectionsListViewController::initWithSelectedBooks(books);
        list->setLibrary(library.get());
        list->setDelegate(delegate.get());
        list->setSelectedCollection(library->collectionProvider()->allBooksCollection().get());
        window = makeVisibleWindow({375, 667});
        window->setRootViewController(UXNavigationController::makeWithRootViewController(list.get()).get());
        settle();
    }
    // Library work finishes later than the call that starts it, so stored results may only be read
    // after this. It gives up after 30 seconds. The screen is settled only if there is one,
    // because add() is also used before open().
    void wait() {
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30));
        if (window) settle();
    }
    // The title doubles as the requested id, which is why tests can expect "select Mine". Use it
    // for distinct titles; the test with equal names goes through the text field instead.
    std::string add(const std::string& title) {
        const std::string id = library->collectionController()->insertNewCollectionWithCollectionID_title(title, title);
        wait();
        return id;
    }
    Ref<OBIndexPath> at(int64_t r) { return OBIndexPath::indexPathForRow_inSection(r, 0); }
    // Layout runs first so that rows just inserted have cells. The result is null for a row
    // without a visible cell.
    FLCollectionsListCell* cell(int64_t r) {
        list->tableView()->layoutIfNeeded();
        return dynamic_cast<FLCollectionsListCell*>(list->tableView()->cellForRowAtIndexPath(at(r).get()));
    }
    // A missing cell gives a readable mismatch in the test output instead of a null dereference.
    std::string text(int64_t r) { return cell(r) ? cell(r)->textLabel()->text() : "<none>"; }
    // Also false when the row has no cell or no text colour, so a false answer alone does not
    // prove the row is shown normally.
    bool dimmed(int64_t r) { return cell(r) && cell(r)->textLabel()->textColor() && cell(r)->textLabel()->textColor()->isEqual(kDimmed.get()); }
    // Asks as a tap would, with the same side effects: on the add row, or on a user row in edit
    // mode, the answer is false and text entry has begun. Settle before looking at the field.
    bool selectable(int64_t r) { return bool(list->tableView_willSelectRowAtIndexPath(list->tableView(), at(r).get())); }
    // Asks the table and not the data source, so it shows whether the table was really told about
    // a change.
    int64_t rows() { return list->tableView()->numberOfRowsInSection(0); }
    // Reads the titles from the library in their stored order, so it checks what was saved and not
    // what the list displays.
    std::vector<std::string> stored() {
        std::vector<std::string> titles;
        for (auto& c : library->collectionProvider()->userCollectionsOnMainQueueWithError(nullptr)) titles.push_back(c->title());
        return titles;
    }
    // Replaces the whole text and presses return, then waits for the save. The assertion leaves
    // only this helper when there is no field, so the calling test goes on.
    void type(const std::string& name) {
        ASSERT_TRUE(list->textEntryField());
        list->textEntryField()->setText(name);
        list->textEntryField()->returnKeyPressed();
        wait();
    }
    Ref<TListDelegate> delegate;
    Ref<FLCollectionsListViewController> list;
};

}  // namespace

// Opens the list twice over the same library, first to browse and edit and then to move a PDF,
// since the same row can be open in one use and barred in another.
TEST_F(FLCollectionsListTest, EachUseDimsTheRowsItCannotPick) {
    add("Mine");
    open();
    ASSERT_EQ(rows(), 7) << "five built-in, one of the user's, the add row";
    EXPECT_EQ(text(0), "All Books");
    EXPECT_EQ(text(5), "Mine");
    EXPECT_NE(cell(6)->plusView(), nullptr);
    EXPECT_EQ(cell(0)->accessoryType(), UXTableViewCellAccessoryCheckmark);
    // Stops before row 6, the add row, because asking about it would start naming a collection.
    for (int64_t r = 0; r < 6; ++r) EXPECT_TRUE(selectable(r)) << r;
    list->tableView_didSelectRowAtIndexPath(list->tableView(), at(5).get());
    EXPECT_EQ(delegate->heard.back(), "select Mine");

    // Editing: the add row goes, the four fixed built-in collections are dimmed, the user's rows edit.
    list->setEditing_animated(true, false);
    settle();
    EXPECT_EQ(rows(), 6);
    // Row 1 is left out: it is built in too, but stays selectable in edit mode, as the checks
    // below show.
    for (int64_t r : {0, 2, 3, 4}) EXPECT_TRUE(dimmed(r)) << r;
    EXPECT_FALSE(list->isSelectionEnabledForCollection(list->collectionAtIndexPath(at(2).get()).get()));
    EXPECT_TRUE(list->isSelectionEnabledForCollection(list->collectionAtIndexPath(at(1).get()).get()));
    EXPECT_TRUE(list->tableView_canEditRowAtIndexPath(list->tableView(), at(5).get()));
    // Selectable does not mean editable: row 1 can be picked here but gets no edit controls.
    EXPECT_FALSE(list->tableView_canEditRowAtIndexPath(list->tableView(), at(1).get()));
    EXPECT_EQ(list->navigationItem()->leftBarButtonItem(), list->navBarStopEditButtonItem());
    list->setEditing_animated(false, false);
    settle();
    // Leaving edit mode brings the add row back: 5 + 1 + 1 = 7.
    EXPECT_EQ(rows(), 7);

    // Moving a PDF: all books and the collections that cannot take it are dimmed; the user's take anything.
    open({"p1"});
    EXPECT_FALSE(selectable(0));
    EXPECT_TRUE(dimmed(0));
    EXPECT_FALSE(selectable(1)) << "books";
    EXPECT_TRUE(selectable(2)) << "PDFs";
    EXPECT_FALSE(selectable(3)) << "audiobooks";
    EXPECT_TRUE(dimmed(3));
    EXPECT_TRUE(selectable(5));
    EXPECT_FALSE(dimmed(5));
    list->tableView_didSelectRowAtIndexPath(list->tableView(), at(5).get());
    EXPECT_EQ(delegate->heard.back(), "move 1 Mine");
    // The books are given up with the move, so a second tap cannot move them again.
    EXPECT_TRUE(list->books().empty());
}

TEST_F(FLCollectionsListTest, TheAddRowNamesANewCollectionAndAnEmptyNameMakesNone) {
    open();
    // Taken before anything is stored, so the later comparison shows that making a collection
    // raised it.
    const int64_t generation = library->collectionsClientGeneration();
    // From browsing: edit mode without controls, the field in the add row.
    EXPECT_FALSE(selectable(5));
    settle();
    EXPECT_TRUE(list->isEditing());
    EXPECT_TRUE(list->isTextEditing());
    ASSERT_TRUE(list->textEntryField());
    // Row 5 is the add row here, as there are no user collections yet. Edit mode was entered only
    // to name one, so the row must not show edit controls.
    EXPECT_FALSE(list->tableView_canEditRowAtIndexPath(list->tableView(), at(5).get()));
    // The line break becomes a space because a title fills one row, while the leading spaces are
    // kept as typed.
    type("  Sea\nstories");
    EXPECT_FALSE(list->isEditing()) << "the return key ends edit mode too";
    EXPECT_EQ(stored(), std::vector<std::string>{"  Sea stories"});
    EXPECT_TRUE(list->anyChanges());
    EXPECT_GT(library->collectionsClientGeneration(), generation);
    EXPECT_EQ(rows(), 7);
    EXPECT_EQ(text(5), "  Sea stories");
    EXPECT_EQ(text(6), "New Collection");

    // An empty name makes nothing and leaves edit mode with the add row back.
    list->addCollection(nullptr);
    settle();
    type("");
    EXPECT_FALSE(list->isEditing());
    EXPECT_EQ(stored(), std::vector<std::string>{"  Sea stories"});
    EXPECT_EQ(rows(), 7);
    // Two collections may share a name.
    list->addCollection(nullptr);
    settle();
    type("  Sea stories");
    EXPECT_EQ(stored(), (std::vector<std::string>{"  Sea stories", "  Sea stories"}));
    // Five built-in, two with the same name, and the add row.
    EXPECT_EQ(rows(), 8);
}

TEST_F(FLCollectionsListTest, RenamingInPlaceStoresBoundedTextAndSkipsEmptyOrUnchangedNames) {
    const std::string mine = add("Mine");
    open();
    // One full rename of row 5, the first user row. Selecting it is refused, yet that is what puts
    // the field in place. The field must start with the bounded form of the stored title, and
    // type() ends edit mode, so each call enters it again.
    auto rename = [&](const std::string& name) {
        list->setEditing_animated(true, false);
        settle();
        EXPECT_FALSE(selectable(5));
        settle();
        ASSERT_TRUE(list->textEntryField());
        EXPECT_EQ(list->textEntryField()->text(), FLCollectionBoundedTitle(stored().front()));
        type(name);
    };
    // Neither an empty name nor the same name counts as a change, so nothing is stored, the
    // changes flag stays off and the delegate hears nothing.
    rename("");
    rename("Mine");
    EXPECT_EQ(stored(), std::vector<std::string>{"Mine"});
    EXPECT_FALSE(list->anyChanges());
    EXPECT_EQ(std::count(delegate->heard.begin(), delegate->heard.end(), "changed " + mine), 0);

    // Longer than the limit, so the stored title has to be cut. The letters are one byte each, so
    // size() counts characters here.
    std::string longName(3000, 'x');
    rename(longName);
    // Stops the test if the collection is gone, since front() on an empty vector is undefined.
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored().front().size(), kFLCollectionTitleMaximumCharacters);
    EXPECT_EQ(text(5), stored().front());
    EXPECT_TRUE(list->anyChanges());
    EXPECT_EQ(std::count(delegate->heard.begin(), delegate->heard.end(), "changed " + mine), 1) << "told once, its own save ignored";
}

TEST_F(FLCollectionsListTest, AReorderLandsAmongTheUsersCollectionsAndIsSavedAtOnce) {
    add("A");
    add("B");
    add("C");
    open();
    list->setEditing_animated(true, false);
    settle();
    UXTableView* table = list->tableView();
    // Row 2 is built in, and those rows keep their places.
    EXPECT_FALSE(list->tableView_canMoveRowAtIndexPath(table, at(2).get()));
    Ref<OBIndexPath> target = list->tableView_targetIndexPathForMoveFromRowAtIndexPath_toProposedIndexPath(table, at(7).get(), at(1).get());
    EXPECT_EQ(target->row(), 5) << "into the built-in rows lands on the first user row";
    // Rows 5, 6 and 7 hold A, B and C. Taking row 7 to row 5 gives C, A, B.
    list->tableView_moveRowAtIndexPath_toIndexPath(table, at(7).get(), target.get());
    wait();
    // Checked while still in edit mode, so the order cannot have waited for edit mode to end.
    EXPECT_EQ(stored(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_TRUE(list->anyChanges());
    list->setEditing_animated(false, false);
    settle();
    EXPECT_EQ(text(5), "C");
    EXPECT_EQ(text(7), "B");
}

TEST_F(FLCollectionsListTest, DeletingAsksOnlyForACollectionWithBooksAndMovesTheCheckmark) {
    const std::string empty = add("Empty");
    const std::string full = add("Full");
    // One book is enough to make this collection ask before it is deleted.
    library->collectionController()->addAssetIDs_toCollectionID({"e1"}, full);
    wait();
    open();
    // Selects the collection about to be deleted, so its checkmark has to find a new place.
    list->setSelectedCollection(library->collectionProvider()->collectionOnMainQueueWithCollectionID_error(empty, nullptr).get());
    list->setEditing_animated(true, false);
    settle();
    // Names the collection the list should select once the selected one is gone.
    delegate->answerForDeletion = library->collectionProvider()->allBooksCollection();

    // With books: the delegate's alert decides; cancelling keeps the row.
    list->tableView_commitEditingStyle_forRowAtIndexPath(list->tableView(), UXTableViewCellEditingStyleDelete, at(6).get());
    EXPECT_EQ(delegate->heard.back(), "alert " + full);
    ASSERT_TRUE(delegate->alertHandler);
    delegate->alertHandler(false, false);
    settle();
    EXPECT_EQ(rows(), 7);
    EXPECT_TRUE(list->tableView()->isEditing());
    // Takes the alert away, as a real answer would, before the next deletion starts.
    list->dismissViewControllerAnimated_completion(false);
    settle();

    // Without books: no question; the one on show gives its checkmark to the delegate's answer.
    list->tableView_commitEditingStyle_forRowAtIndexPath(list->tableView(), UXTableViewCellEditingStyleDelete, at(5).get());
    EXPECT_EQ(delegate->heard.back(), "deleted " + empty);
    settle();
    // Five built-in and one left of the user's; in edit mode there is no add row.
    EXPECT_EQ(rows(), 6);
    EXPECT_EQ(list->selectedCollection()->collectionID(), kFLCollectionDefaultAll);
    EXPECT_EQ(cell(0)->accessoryType(), UXTableViewCellAccessoryCheckmark);
    // The handler was made when Full was at row 6, and it has since moved up to row 5. Expecting
    // Full's id shows that the answer is tied to the collection and not to its old row.
    delegate->alertHandler(true, true);
    EXPECT_EQ(delegate->heard.back(), "deleted " + full + " with books");
    wait();
    EXPECT_TRUE(stored().empty());
}

TEST_F(FLCollectionsListTest, ACollectionDeletedElsewhereReloadsAtOnceOrWhenEditModeEnds) {
    const std::string gone = add("Gone");
    add("Kept");
    open();
    list->setSelectedCollection(library->collectionProvider()->collectionOnMainQueueWithCollectionID_error(gone, nullptr).get());
    list->setEditing_animated(true, false);
    settle();
    // Goes straight to the library, not through the list, so the list learns of it only from the
    // change report.
    library->collectionController()->deleteCollectionWithCollectionID(gone);
    wait();
    EXPECT_EQ(text(5), "Gone") << "kept while editing";
    list->setEditing_animated(false, false);
    settle();
    EXPECT_EQ(text(5), "Kept");
    // The delegate is not asked this time, as it had no part in the deletion, so the list picks a
    // replacement itself.
    EXPECT_EQ(list->selectedCollection()->collectionID(), kFLCollectionDefaultAll) << "the first built-in collection";

    // Outside edit mode the list follows at once.
    const std::string third = add("Third");
    // Five built-in, Kept, Third and the add row.
    EXPECT_EQ(rows(), 8);
    library->collectionController()->deleteCollectionWithCollectionID(third);
    wait();
    EXPECT_EQ(rows(), 7);
}

TEST_F(FLCollectionsListTest, TheCloseButtonShowsOnlyOutsideAPopover) {
    open();
    EXPECT_EQ(list->navigationItem()->rightBarButtonItem(), list->navBarCloseButtonItem());
    EXPECT_FALSE(list->navBarStartEditButtonItem()->isEnabled()) << "nothing of the user's to edit";
    list->closeButtonPressed(nullptr);
    EXPECT_EQ(delegate->heard.back(), "close");
    // Changed while the list is on screen, so the buttons have to be laid out again at once.
    list->setIsInPopover(true);
    EXPECT_EQ(list->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_EQ(list->navigationItem()->rightBarButtonItem(), list->navBarStartEditButtonItem());
    EXPECT_EQ(list->toolbarItems().size(), 3u);
}

TEST_F(FLCollectionsListTest, OnAPhoneACoveringKeyboardRaisesTheBottomInsetAndAHiddenOneKeepsTheText) {
    open();
    list->addCollection(nullptr);
    settle();
    ASSERT_TRUE(list->textEntryField());
    UXTableView* table = list->tableView();
    // Converting to no view gives window coordinates, the ones the keyboard rectangle uses. The
    // navigation bar and toolbar may keep the table from filling the window, so its real bottom
    // edge is measured.
    const GFRect frame = table->superview()->convertRect_toView(table->frame(), nullptr);
    const GFFloat bottom = frame.origin.y + frame.size.height;
    // The keyboard's lower edge lies on the table's, so all 216 points of it cover the table and
    // the expected inset needs no further sum.
    list->_handleKeyboardToggle_keyboardRect(true, {{0, bottom - 216}, {frame.size.width, 216}});
    EXPECT_EQ(table->contentInset().bottom, list->bottomLayoutGuide()->length() + 216);
    list->textEntryField()->setText("Half typed");
    list->_handleKeyboardToggle_keyboardRect(false, GFRectZero);
    EXPECT_EQ(table->contentInset().bottom, list->bottomLayoutGuide()->length());

    // A tablet leaves the insets alone.
    PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
    // Read after the switch to a tablet, so it is the value that has to stay. If the keyboard were
    // counted, the bottom would grow by 300.
    const GFEdgeInsets before = table->contentInset();
    list->_handleKeyboardToggle_keyboardRect(true, {{0, bottom - 300}, {frame.size.width, 300}});
    EXPECT_EQ(table->contentInset().bottom, before.bottom);
}

TEST_F(FLCollectionsListTest, ShowingCloudPurchasesWhenSignedOutAsksForSignInAndARefusalKeepsThemHidden) {
    // This setting and the account belong to the whole process and not to the fixture, so the test
    // sets its own starting point and puts both back at the end.
    FLLibraryDataSourceTolano::setShowPurchasesEnabled(false);
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, std::nullopt);
    open();
    UXSwitch* hide = list->showAllPurchasesSwitch();
    ASSERT_TRUE(hide);
    // On means hidden, the reverse of the setting it stands for.
    EXPECT_TRUE(hide->isOn());

    // Signed out, with nobody to show the question: the answer is no, the switch goes back on.
    hide->setOn_animated(false, false);
    // Called by hand in place of a touch, after the switch has been given its new position.
    list->_switchToggled(hide);
    // The switch takes no touches while the question is open, so its becoming usable again marks
    // the answer. At most 300 turns of 0.1 seconds are run, about 30 seconds.
    for (int i = 0; i < 300 && !hide->isUserInteractionEnabled(); ++i) OBTestPump::runFor(0.1);
    settle();
    EXPECT_TRUE(hide->isUserInteractionEnabled());
    EXPECT_TRUE(hide->isOn());
    EXPECT_FALSE(FLLibraryDataSourceTolano::isShowPurchasesEnabled());
    // A refusal changes nothing, so the delegate has no reason to reload.
    EXPECT_EQ(std::count(delegate->heard.begin(), delegate->heard.end(), "purchases"), 0);

    // Signed in to the store: shown at once; switched on again: hidden.
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(uint64_t(42), std::string("143441"));
    hide->setOn_animated(false, false);
    list->_switchToggled(hide);
    // No waiting here: with an account present there is no question, and the setting changes
    // within the call.
    EXPECT_TRUE(FLLibraryDataSourceTolano::isShowPurchasesEnabled());
    hide->setOn_animated(true, false);
    list->_switchToggled(hide);
    EXPECT_FALSE(FLLibraryDataSourceTolano::isShowPurchasesEnabled());
    // One for showing and one for hiding; the refused attempt adds none.
    EXPECT_EQ(std::count(delegate->heard.begin(), delegate->heard.end(), "purchases"), 2);
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, std::nullopt);
    FLLibraryDataSourceTolano::setShowPurchasesEnabled(true);
}
