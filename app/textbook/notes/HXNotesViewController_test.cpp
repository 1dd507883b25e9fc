// The notes screen's base over a book of three chapters the test writes, with a table of contents that
// labels the first and third, notes made through the annotation controller and two notes of an earlier
// version (one whose lesson is still in the book, one whose lesson was removed): the providers' rows,
// sections and counts, deleting with and without notes, sharing, and the e-mail's subject and body.
#include "HXNotesViewController.h"

#include "HXNotesDetailTableViewController.h"
#include "HXNotesNoSearchResultsViewController.h"
#include "HXNotesSidebarViewController.h"
#include "HXNotesTesting.h"
#include "HXNotesViewAnnotationRenderer.h"
#include "HXNotesViewChapter.h"
#include "HXNotesViewControllerPad.h"
#include "HXNotesViewSectionProvider.h"

#include "app/reader/sharing/DXAnnotationGroupHTMLGenerator.h"
#include "app/reader/sharing/DXAssetActivityItemProvider.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/vxcommoncore/VXActivityViewController.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXSplitViewController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTraitCollection.h"

#include <gtest/gtest.h>

using namespace hxnotestest;

namespace {

// Holds a less-than sign, a greater-than sign, an ampersand and double quotes, the characters HTML
// needs escaped. The sharing and mail tests look for the escaped text and also check that this raw
// form is absent.
const std::string kSyncedNote = "a <b> & \"c\"";

// The book view as the notes screen reaches it by name: its root, page numbers, the share items and the
// mail document of the sharing folder over the stored records of the annotations.
class TShareBookView : public OBObject {
public:
    // Registers the class and its selectors in a function-local static, so that happens once per
    // process however many views the tests make. The view keeps a plain pointer to the book and
    // does not own it; the book has to outlive it.
    static Ref<TShareBookView> make(Book* book) {
        static bool once = [] {
            using C = TShareBookView;
            OBRegistry::shared()
                .def<C, OBObject>("TNotesShareBookView")
                .exposed("documentRoot", &C::documentRoot)
                .exposed("pageNumberStringForAnnotation:", &C::pageNumberStringForAnnotation)
                .exposed("activityItemProviderWithCachedAnnotation:", &C::activityItemProviderWithCachedAnnotation)
                .exposed("activityItemProviderWithCachedAnnotations:", &C::activityItemProviderWithCachedAnnotations)
                .exposed("htmlGeneratorWithAnnotations:", &C::htmlGeneratorWithAnnotations);
            return true;
        }();
        (void)once;
        auto b = adopt(new TShareBookView());
        b->book = book;
        return b;
    }
    Ref<OBObject> documentRoot() { return book->root; }
    std::string pageNumberStringForAnnotation(OBObject*) { return "12"; }
    // The request is noted before the stored record is looked up, so the shared list grows even
    // when there is no record and the answer is null.
    Ref<OBObject> activityItemProviderWithCachedAnnotation(OBObject* a) {
        shared.push_back({Ref<OBObject>(a)});
        std::vector<Ref<DXAnnotation>> one = records({Ref<OBObject>(a)});
        return one.empty() ? nullptr : Ref<OBObject>(DXAssetActivityItemProvider::makeWithAnnotation_propertySource(one.front(), {}));
    }
    // Unlike the single form, this one gives a provider for whatever list it gets, even when no
    // record was found for it.
    Ref<OBObject> activityItemProviderWithCachedAnnotations(const std::vector<Ref<OBObject>>& list) {
        shared.push_back(list);
        return DXAssetActivityItemProvider::makeWithAnnotations_propertySource(records(list), {});
    }
    Ref<OBObject> htmlGeneratorWithAnnotations(const std::vector<Ref<OBObject>>& list) {
        // Replaces the list of the mail before, whereas the share lists above pile up one entry
        // per call.
        mailed = list;
        Ref<DXAnnotationGroupHTMLGenerator> g = DXAnnotationGroupHTMLGenerator::make();
        g->setTitle("Science");
        g->setCitationsAllowed(true);
        g->setAnnotations(records(list));
        return g;
    }
    // Turns the screen's cached annotations into the stored records that the sharing classes take.
    // An object of another type, or one whose record is missing or deleted, is dropped without
    // notice, so the result can be shorter than the list, though its order stays.
    std::vector<Ref<DXAnnotation>> records(const std::vector<Ref<OBObject>>& list) {
        std::vector<Ref<DXAnnotation>> out;
        for (const Ref<OBObject>& o : list)
            if (auto* a = dynamic_cast<HXCachedAnnotation*>(o.get()))
                if (Ref<DXAnnotation> r = book->annotations->annotationForUUID_includeDeleted_moc(a->annotationUuid(), false, moc().get()))
                    out.push_back(r);
        return out;
    }
    // Made on first use and then kept, so that the records handed out, and the edits orphan()
    // makes, belong to one context.
    Ref<OBManagedObjectContext> moc() {
        if (!_moc) _moc = dynamic_cast<DXAnnotationProvider*>(book->root->suppliedAnnotationProvider().get())->newManagedObjectContext();
        return _moc;
    }
    Book* book = nullptr;
    // One inner list per share request, in the order of the requests: its length tells a single
    // note from a group.
    std::vector<std::vector<Ref<OBObject>>> shared;
    std::vector<Ref<OBObject>> mailed;

private:
    Ref<OBManagedObjectContext> _moc;
};

// A notes screen that counts the keyboard notices it hears.
class TKeyboardScreen : public HXNotesViewControllerPad {
public:
    static Ref<TKeyboardScreen> make() {
        static bool once = [] {
            OBRegistry::shared().def<TKeyboardScreen, HXNotesViewControllerPad>("TNotesKeyboardScreen");
            return true;
        }();
        (void)once;
        // The pad screen's own make() is not used on this path, so the detail table is given here
        // by hand.
        Ref<TKeyboardScreen> s = makeController<TKeyboardScreen>();
        s->setNotesDetailViewController(HXNotesDetailTableViewController::make().get());
        return s;
    }
    // Does not call the base method, so a notice raises the count and moves nothing on the screen.
    void keyboardWillShow(OBNotification*) override { ++heard; }
    int heard = 0;

private:
    // The constructor is private, and the base's makeController has to reach it to build the
    // screen.
    friend class UXViewController;
    TKeyboardScreen() = default;
};

// Gathers what a provider says of itself into one value, so a single comparison covers it and a
// failure shows the whole row.
struct Row {
    std::string title, subtitle;
    uint64_t count, cards;
    bool visible, study;
    bool operator==(const Row&) const = default;
};

// The test framework prints failed comparisons with this. The two flags come last with no bar
// between them: the first chapter's row prints as "Biology|Chapter 1|2|2|11".
std::ostream& operator<<(std::ostream& o, const Row& r) {
    return o << r.title << "|" << r.subtitle << "|" << r.count << "|" << r.cards << "|" << r.visible << r.study;
}

// The book has three chapters of two lessons each, so lesson 3 is the second chapter's last and
// lesson 5 the third's last. Five notes are made: two in lesson 0, one in lesson 3, and two that
// orphan() then turns into old ones, "kept" and "gone". The counts expected in the tests come from
// this set.
class HXNotesViewControllerTest : public UXToolkitTest {
protected:
    // The member initialisers have run by now, so the book, the book view and the screen already
    // exist. The screen's view is first asked for in open(), when the device already reads as a
    // tablet and the titles, labels and notes are in place.
    HXNotesViewControllerTest() {
        PSDeviceModel tablet = saved;
        tablet.idiom = PSDeviceIdiomPad;
        tablet.screenWidth = 1024;
        tablet.screenHeight = 768;
        PSDevice::currentDevice()->setModel(tablet);
        const char* chapters[] = {"Biology", "Chemistry", "Astronomy"};
        // The second title ends in a space and a tab on purpose: the sections expect "Section 1 -
        // Tissues" without them.
        const char* lessons[] = {"Cells", "Tissues \t", "Atoms", "Bonds", "Stars", "Planets"};
        auto* top = dynamic_cast<HXModelContainerNode*>(book.root->rootNode().get());
        for (size_t c = 0; c < 3; ++c) top->children()[c]->setTitle(chapters[c]);
        for (size_t l = 0; l < 6; ++l) book.lessons[l]->setTitle(lessons[l]);
        labelChapters();
        // These two make rows 0 and 1 of the first section: row 0 has a note and row 1 has none.
        // The deleting and sharing tests rely on that order.
        note = book.highlight(0, {0, 5}, 1, kSyncedNote);
        plain = book.highlight(0, {10, 5}, 2);
        book.highlight(3, {0, 5}, 3);
        // An empty lesson leaves the storage identifier alone, so this note loses its place but
        // can still be traced to the third chapter.
        orphan(book.highlight(5, {0, 5}, 4, "kept"), {});
        // The replacement matches no lesson of the book, so this note ends up with the last
        // provider and not with the first chapter, where it was made.
        orphan(book.highlight(1, {20, 5}, 1, "gone"), "{00000000-0000-4000-8000-999999999999}");
    }
    // The device model and the mail setting are shared by the whole process. They are restored
    // here and not at the end of a test, because a failed ASSERT leaves the test early and the
    // next one would inherit them.
    ~HXNotesViewControllerTest() override {
        PSDevice::currentDevice()->setModel(saved);
        PSDeviceProperties::setValue_forKey(OBValue(true), UXCanSendMailProperty);
    }
    // Chapters 1 to 3 are labelled; only the first tile has a notes thumbnail.
    void labelChapters() {
        HXTOCModel* toc = book.root->tocModel().get();
        // The label becomes the section identifier of one portrait entry; the provider later shows
        // "1" as "Chapter 1". An empty label would give a tile without entries.
        auto tile = [&](std::string label) {
            Ref<HXTOCTileModel> t = HXTOCTileModel::makeWithTOCModel(toc);
            if (!label.empty()) {
                Ref<HXTOCTileModelEntry> entry = HXTOCTileModelEntry::make();
                entry->setSectionIdentifier(label);
                t->setPortraitEntries({entry});
            }
            return t;
        };
        // A picture of 4 by 3 pixels with 4 bytes each, 48 bytes in all and 16 to a row. Its width
        // of 4 is what the provider test looks for to tell this thumbnail from the plain picture.
        std::vector<uint8_t> red(4 * 3 * 4, 0xff);
        const OBData png = GFImage::makeWithPixels(4, 3, GFBitmapFormat::RGBA, red.data(), 16)->pngData();
        Ref<HXTOCTileModel> first = tile("1");
        first->setNotesThumb(RVPData::makeWithData_filename_context(png, "thumb.png", book.context.get()));
        // Tiles go with chapters by position, so with three of them a chapter index of 9 finds
        // none.
        toc->setTiles({first, tile("2"), tile("3")});
    }
    // The record as an earlier version of the book left it: no place in this one, in its lesson or in one removed.
    void orphan(const Ref<HXCachedAnnotation>& a, std::string lesson) {
        // The book view's context is used because its records() reads from the same one later.
        Ref<OBManagedObjectContext> moc = bookView->moc();
        Ref<DXAnnotation> record = book.annotations->annotationForUUID_includeDeleted_moc(a->annotationUuid(), false, moc.get());
        // The check can stand here because this is a void function; the framework's fatal checks
        // do not compile in the constructor that calls it.
        ASSERT_TRUE(record);
        // An empty value clears the location, which leaves the note without a place in the present
        // book.
        record->setValue_forKey(OBValue(), "annotationLocation");
        // A record's lesson is the first 38 characters of its storage's identifier.
        if (!lesson.empty()) record->setValue_forKey(OBValue(lesson + record->valueForKey("plStorageUUID").string().substr(38)), "plStorageUUID");
        Ref<OBError> error;
        ASSERT_TRUE(moc->save(&error));
    }
    // Brings the screen up in the order it needs: the book view is set before the view is first
    // asked for, and the screen is in a window and laid out before it is told where the reader is.
    // The last step waits for the rendering, so a test can read rows and counts straight away.
    void open() {
        window = makeVisibleWindow({1024, 768});
        screen->setBookViewController(bookView.get());
        screen->view()->setFrame({{0, 0}, {1024, 768}});
        window->setRootViewController(screen.get());
        window->layoutIfNeeded();
        // The first unit of the book makes the first chapter the chosen one, which is provider 1,
        // since 0 stands for all chapters.
        screen->updateWithNavigationUnit(book.root->navigationModel()->firstNavigationUnit().get());
        screen->viewWillAppear(false);
        settle();
    }
    // Notes are rendered in the background, so this runs the event loop until the renderer is
    // done, then lays out again with the finished results.
    void settle() {
        ASSERT_TRUE(OBTestPump::runUntil([&] { return table()->annotationRenderer()->doneRendering(); }));
        window->layoutIfNeeded();
    }
    HXNotesDetailTableViewController* table() { return screen->notesDetailViewController(); }
    HXNotesSidebarViewController* sidebar() { return screen->notesSidebarViewController(); }
    // The index follows the fixture's book: 0 is all chapters, 1 to 3 the chapters, and 4 the
    // notes of earlier versions.
    HXNotesViewSectionProvider* provider(size_t i) { return screen->providerAt(i); }
    // Starts editing if need be and replaces the selection with the given rows of section 0, the
    // first lesson of the chosen chapter. Called again while editing, it does not add to the rows
    // chosen before.
    void select(std::vector<int64_t> rows) {
        if (!table()->isEditing()) screen->handleEdit(nullptr);
        window->layoutIfNeeded();  // the editing bar's buttons show
        table()->deselectAllNotes();
        for (int64_t row : rows) {
            Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(row, 0);
            // As the delegate method is called by hand on the next line, both the table's
            // selection and the controller's idea of it are set.
            table()->tableView()->selectRowAtIndexPath_animated_scrollPosition(path.get(), false, UXTableViewScrollPositionNone);
            table()->tableView_didSelectRowAtIndexPath(table()->tableView(), path.get());
        }
    }
    // Waits while the manual clock moves the presentations on.
    template <class F>
    bool animateUntil(F done) {
        return OBTestPump::runUntil([&] {
            // Each poll moves the clock by 0.1. Presentations run on this clock, so waiting
            // without moving it would never see an animated one finish.
            OBClock::shared().advance(0.1);
            commit();
            return done();
        });
    }
    // Null when nothing is presented and also when something else is, such as a share sheet or the
    // mail composer, so waiting for it to be set really waits for an alert.
    UXAlertController* alert() { return dynamic_cast<UXAlertController*>(screen->presentedViewController()); }
    // Works whether the alert is still up or has already gone after its button was performed, and
    // returns once nothing is presented, so the next step can present again.
    void dismissPresented() {
        if (screen->presentedViewController()) screen->dismissViewControllerAnimated_completion(false);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !screen->presentedViewController(); }));
    }
    // Writes the buttons in order with their styles, such as "Cancel(cancel) Delete(destructive)
    // ". The space after the last one is part of the text the tests compare.
    static std::string actionsOf(UXAlertController* a) {
        std::string s;
        for (const Ref<UXAlertAction>& action : a->actions())
            s += action->title() + (action->style() == UXAlertActionStyleCancel ? "(cancel) " : action->style() == UXAlertActionStyleDestructive ? "(destructive) " : " ");
        return s;
    }

    // Stands first because members are initialised in order: the model is read before anything
    // here can change it.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    Book book{2, nullptr, 3};
    // Takes the address of the book, so it has to be declared after it; being destroyed in reverse
    // order, it also goes first.
    Ref<TShareBookView> bookView = TShareBookView::make(&book);
    Ref<HXNotesViewControllerPad> screen = HXNotesViewControllerPad::make();
    Ref<UXWindow> window;
    Ref<HXCachedAnnotation> note, plain;
};

// A section reads as heading, title and count, such as "Chapter 1|Cells:2". Nothing before the bar
// means that the section has no chapter heading.
std::vector<std::string> sectionTexts(const HXNotesViewSections& sections) {
    std::vector<std::string> t;
    for (const auto& s : sections) t.push_back(s->chapterTitle().value_or("") + "|" + s->title() + ":" + std::to_string(s->notes().size()));
    return t;
}

}  // namespace

TEST_F(HXNotesViewControllerTest, TheProvidersCountTheirNotesAndTheOrphansGoWhereTheirLessonIs) {
    open();
    ASSERT_EQ(screen->sectionProviders().size(), 5u) << "all chapters, three chapters, the notes of earlier versions";
    // Biology has the two highlights of lesson 0, Chemistry the one of lesson 3, Astronomy the old
    // note "kept". All chapters add up to 2 + 1 + 1 = 4 notes and 2 + 1 + 0 = 3 cards. The note
    // "gone" counts in the last row alone, which offers no study cards.
    const Row expected[] = {
        {"All Chapters", "-", 4, 3, true, true},
        {"Biology", "Chapter 1", 2, 2, true, true},
        {"Chemistry", "Chapter 2", 1, 1, true, true},
        {"Astronomy", "Chapter 3", 1, 0, true, true},  // its old note counts but makes no card
        {"Notes from previous versions", "Old Notes", 1, 0, true, false},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        HXNotesViewSectionProvider* p = provider(i);
        ASSERT_TRUE(p);
        const Row got{p->title(), p->subtitle().value_or("-"), p->annotationCount(), p->annotationCountForStudyCards(), p->wantsVisibility(),
                      p->shouldEnableStudyButton()};
        EXPECT_EQ(got, expected[i]) << i;
    }
    // 2 + 1 + 1 of the chapters and 1 of the old notes. Adding the first provider's 4 would count
    // the chapters' notes twice.
    EXPECT_EQ(screen->numberOfNotes(), 5u) << "all chapters repeat the chapters' notes and are not counted";
    EXPECT_TRUE(screen->notesExist());
    EXPECT_EQ(sidebar()->providerIndex(), 1u) << "opened at the first chapter";

    struct Sections {
        size_t provider;
        std::vector<std::string> texts;
    };
    // A lesson without notes keeps its section with a count of 0, while the section for old notes
    // comes last and is there just when it has some. In the list of all chapters the heading goes
    // to the first section of a chapter that has notes: Chemistry's stands over Bonds, not over
    // the empty Atoms, and Astronomy's over its old notes.
    const Sections cases[] = {
        {1, {"|Cells:2", "|Section 1 - Tissues:0"}},
        {2, {"|Atoms:0", "|Section 1 - Bonds:1"}},
        {3, {"|Stars:0", "|Section 1 - Planets:0", "|Old Notes:1"}},
        {0,
         {"Chapter 1|Cells:2", "|Section 1 - Tissues:0", "|Atoms:0", "Chapter 2|Section 1 - Bonds:1", "|Stars:0", "|Section 1 - Planets:0",
          "Chapter 3|Old Notes:1"}},
        {4, {"|Old Notes:1"}},
    };
    for (const Sections& c : cases) EXPECT_EQ(sectionTexts(provider(c.provider)->sectionArray()), c.texts) << c.provider;
    // The counts alone could not show which old note went where; the texts do: the one whose
    // lesson is gone is here, the one whose lesson remains is in the third chapter.
    EXPECT_EQ(provider(4)->sectionArray()[0]->notes()[0]->annotationNote(), std::optional<std::string>("gone"));
    EXPECT_EQ(provider(3)->sectionArray()[2]->notes()[0]->annotationNote(), std::optional<std::string>("kept"));

    // Thumbnails: the tile's notes thumbnail, else the plain picture (no thumbnail, or no tile at all).
    Ref<UXImage> thumb = provider(1)->image();
    ASSERT_TRUE(thumb && thumb->gfImage());
    EXPECT_EQ(thumb->gfImage()->width(), 4u);
    Ref<UXImage> plainPicture = UXImage::imageNamed("notes-no-image");
    // Compares pictures by size and takes two missing ones as equal, so the check also holds where
    // the named picture cannot be loaded.
    auto same = [](const Ref<UXImage>& a, const Ref<UXImage>& b) { return (!a && !b) || (a && b && a->size() == b->size()); };
    EXPECT_TRUE(same(provider(2)->image(), plainPicture));
    auto past = HXNotesViewChapter::makeWithNavigationUnit_navigationModel_tocModel_chapterIndex(
        book.root->navigationModel()->firstNavigationUnit().get(), book.root->navigationModel().get(), book.root->tocModel().get(), 9);
    EXPECT_TRUE(same(past->image(), plainPicture)) << "a chapter past the last tile";

    // A search that finds nothing counts none, but the book still has notes.
    sidebar()->searchBar()->setText("nowhere");
    settle();
    // The number of notes follows the search, while notesExist() does not: it tells a search
    // without results from a book without notes.
    EXPECT_EQ(screen->numberOfNotes(), 0u);
    EXPECT_TRUE(screen->notesExist());
    // With no match among the old notes, their provider asks not to be shown, so the sidebar's row
    // goes away during such a search.
    EXPECT_FALSE(provider(4)->wantsVisibility());
    for (const auto& section : provider(0)->sectionArray()) EXPECT_FALSE(section->chapterTitle()) << "a chapter without notes has no heading";
    sidebar()->searchBar()->setText("gone");
    // Read without waiting, so the counts must change with the text and not with the rendering.
    EXPECT_EQ(screen->numberOfNotes(), 1u) << "the old note whose lesson was removed";
}

TEST_F(HXNotesViewControllerTest, DeletingAHighlightWithANoteAsksFirst) {
    open();
    struct Case {
        std::vector<int64_t> rows;
        bool asks;
        std::string title, message;
    };
    // The highlight without a note, row 1, goes first and unasked. Row 0 is still the one with a
    // note afterwards, so the second case finds it there.
    const Case cases[] = {
        {{1}, false, "", ""},
        {{0}, true, "Delete Highlight", "The associated note will also be deleted."},
    };
    for (const Case& c : cases) {
        select(c.rows);
        screen->handleDelete(screen->deleteButtonItem());
        ASSERT_EQ(alert() != nullptr, c.asks) << c.rows[0];
        if (!c.asks) continue;
        EXPECT_EQ(alert()->title(), c.title);
        EXPECT_EQ(alert()->message(), c.message);
        EXPECT_EQ(actionsOf(alert()), "Cancel(cancel) Delete(destructive) ");
        // The buttons are performed by position: 0 is Cancel and 1 is Delete, as the check above
        // has just shown.
        alert()->actions()[0]->perform();  // Cancel keeps it
        dismissPresented();
    }
    settle();
    // The controller's list does not include the two old notes, so it starts at 3, and one
    // deletion leaves 2.
    EXPECT_EQ(book.annotations->allAnnotations().size(), 2u) << "the plain highlight went at once, the note stays";
    EXPECT_TRUE(table()->isEditing()) << "Cancel changes nothing";
}

TEST_F(HXNotesViewControllerTest, DeletingSeveralNamesEveryNoteAndDeletesOnConfirmation) {
    open();
    // Just one of the two highlights has a note, which is enough for the question; the wording
    // turns to the plural with the number of highlights.
    select({0, 1});
    screen->handleDelete(screen->deleteButtonItem());
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Delete Highlights");
    EXPECT_EQ(alert()->message(), "Any associated notes will also be deleted.");
    alert()->actions()[1]->perform();
    dismissPresented();
    settle();
    EXPECT_FALSE(table()->isEditing());
    // Of the three annotations listed at the start, the one in the second chapter remains.
    EXPECT_EQ(book.annotations->allAnnotations().size(), 1u) << "both of the first lesson's highlights";
    EXPECT_EQ(provider(1)->annotationCount(), 0u) << "the counts follow";
}

TEST_F(HXNotesViewControllerTest, SharingUsesTheBookViewsItemsInAPopoverFromTheButton) {
    open();
    // The screen is not editing yet and has no selection, so the press must end before the book
    // view is asked for anything.
    screen->handleAction(nullptr);
    EXPECT_TRUE(bookView->shared.empty()) << "nothing selected, nothing shared";
    EXPECT_FALSE(screen->activityController());

    select({0});
    UXBarButtonItem* button = screen->actionButtonItem();
    ASSERT_TRUE(button);
    screen->handleAction(button);
    ASSERT_EQ(bookView->shared.size(), 1u);
    ASSERT_EQ(bookView->shared[0].size(), 1u) << "one note: the single-annotation provider";
    auto* shared = dynamic_cast<HXCachedAnnotation*>(bookView->shared[0][0].get());
    ASSERT_TRUE(shared);
    // The title is that of the lesson, "Cells", and not the chapter's "Biology". The page "12" is
    // the fixed answer of the test's book view, which shows that the screen asks it for the
    // number.
    EXPECT_EQ(shared->chapterTitle(), std::optional<std::string>("Cells")) << "with its section's title";
    EXPECT_EQ(shared->physicalPageNumber(), std::optional<std::string>("12"));
    VXActivityController* activity = screen->activityController();
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->activityItems().size(), 1u);
    ASSERT_EQ(screen->presentedViewController(), activity->viewController().get());
    EXPECT_EQ(activity->viewController()->popoverPresentationController()->barButtonItem(), button);

    // Calling the handler by hand stands for the sheet reporting that it has finished. The screen
    // must let go of its controller there, whatever becomes of the presented view.
    activity->completionHandler()("", true);
    EXPECT_FALSE(screen->activityController()) << "the sheet's end lets it go";
    dismissPresented();

    select({0, 1});
    // The list of requests now holds two entries: the first has one note, this one has two.
    screen->handleAction(button);
    ASSERT_EQ(bookView->shared.size(), 2u);
    EXPECT_EQ(bookView->shared[1].size(), 2u) << "several notes: the group's provider";
    ASSERT_TRUE(screen->activityController());
    // Mailed from the sheet, the synced note is escaped.
    Ref<VXActivityViewController> sheet = screen->activityController()->viewController();
    // Choosing mail makes the sheet ask its items for the form they take in a mail.
    ASSERT_TRUE(sheet->chooseActivityType(std::string(VXActivityTypeMail)));
    std::string html;
    // The items can be of several types; the strings among them are joined, since the notes may be
    // in any of those.
    for (const OBValue& item : sheet->sharedItems())
        if (item.isString()) html += item.string();
    EXPECT_NE(html.find("a &lt;b&gt; &amp; &quot;c&quot;"), std::string::npos) << html;
    EXPECT_EQ(html.find(kSyncedNote), std::string::npos);
    screen->dismissActivityController(false);
    // The controller is let go once the dismissal is through, so it is waited for and not checked
    // at once.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !screen->activityController(); }));
}

TEST_F(HXNotesViewControllerTest, TheEmailOfTheFirstChapterNamesItAndEscapesItsNotes) {
    open();
    select({0});
    screen->handleEmail(nullptr);
    UXMailComposeViewController* mail = screen->mailComposeViewController();
    ASSERT_TRUE(mail);
    ASSERT_EQ(screen->presentedViewController(), mail);
    // The subject's title is the book's own and not the "Science" that the book view gives its
    // mail document. The comma stands inside the closing quotation mark.
    EXPECT_EQ(mail->subject(), "Notes from \u201cUntitled,\u201d Chapter 1: Biology");
    EXPECT_TRUE(mail->isBodyHTML());
    // The same raw note as in the sharing test, here through the composer's body: the escaped form
    // must be in it and the raw form must not.
    EXPECT_NE(mail->body().find("a &lt;b&gt; &amp; &quot;c&quot;"), std::string::npos) << mail->body();
    EXPECT_EQ(mail->body().find(kSyncedNote), std::string::npos);
    EXPECT_EQ(bookView->mailed.size(), 1u);
    EXPECT_FALSE(screen->selectedAnnotations()) << "let go once the composer shows";

    mail->finishWithResult(UXMailComposeResultCancelled);
    EXPECT_FALSE(screen->mailComposeViewController()) << "released whatever the result";
    // The dismissal is animated on the manual clock, so without this step the wait below would run
    // out.
    OBClock::shared().advance(1);  // the animated dismissal
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !screen->presentedViewController(); }));

    struct Subject {
        uint64_t provider;
        std::string subject;
    };
    // All chapters have no number or name to give, and the old notes have a form of their own,
    // without the comma. The first chapter's subject was checked above.
    const Subject subjects[] = {
        {0, "Notes from \u201cUntitled,\u201d All Chapters"},
        {2, "Notes from \u201cUntitled,\u201d Chapter 2: Chemistry"},
        {3, "Notes from \u201cUntitled,\u201d Chapter 3: Astronomy"},
        {4, "Old Notes from \u201cUntitled\u201d"},
    };
    for (const Subject& s : subjects) {
        // The subject is worked out from the sidebar's chosen provider when asked for, so nothing
        // has to settle between the cases.
        sidebar()->setProviderIndex(s.provider);
        EXPECT_EQ(screen->emailSubject(), s.subject) << s.provider;
    }
}

TEST_F(HXNotesViewControllerTest, AnEmailWithoutAccountsOrNotesEndsInAnAlert) {
    open();
    select({0});
    // Mail is switched off after a note was chosen, so the missing account is the one thing that
    // can stop this mail.
    PSDeviceProperties::setValue_forKey(OBValue(false), UXCanSendMailProperty);
    screen->handleEmail(nullptr);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "No email accounts configured");
    EXPECT_EQ(alert()->message(), "Add a mail account in Settings to send mail from Folians.");
    EXPECT_EQ(actionsOf(alert()), "OK(cancel) ");
    dismissPresented();

    // Mail works again for the second half, so the alert there can come from the empty selection
    // alone.
    PSDeviceProperties::setValue_forKey(OBValue(true), UXCanSendMailProperty);
    table()->deselectAllNotes();
    // The screen reports an empty selection as an assertion. The capture has to be in place before
    // the call, so that the report is collected and its text can be checked.
    OBAssertionCapture capture;
    screen->handleEmail(nullptr);
    EXPECT_TRUE(capture.contains("Should not be able to attempt to email annotations unless some were chosen"));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Email Notes");
    EXPECT_EQ(alert()->message(), "Cannot email notes; no valid annotations were selected");
    EXPECT_EQ(actionsOf(alert()), "Cancel(cancel) ");
    EXPECT_FALSE(screen->mailComposeViewController());
}

TEST_F(HXNotesViewControllerTest, TheSearchBarIsLowerInACompactHeight) {
    open();
    using T = UXTraitCollection;
    auto traits = [](UXUserInterfaceSizeClass w, UXUserInterfaceSizeClass h) {
        return T::traitCollectionWithTraitsFromCollections({T::traitCollectionWithHorizontalSizeClass(w), T::traitCollectionWithVerticalSizeClass(h)});
    };
    // A regular height gives 64 at either width. In a compact height the width decides: 32 when it
    // is compact too, 44 when it is regular.
    const UXUserInterfaceSizeClass C = UXUserInterfaceSizeClassCompact, R = UXUserInterfaceSizeClassRegular;
    EXPECT_EQ(screen->searchBarHeightForTraits(traits(C, C).get()), 32);
    EXPECT_EQ(screen->searchBarHeightForTraits(traits(R, C).get()), 44);
    EXPECT_EQ(screen->searchBarHeightForTraits(traits(C, R).get()), 64);
    EXPECT_EQ(screen->searchBarHeightForTraits(traits(R, R).get()), 64);
}

TEST_F(HXNotesViewControllerTest, TheBookViewMakesTheScreenByNameAndTheBaseIsAbstract) {
    // The message goes to the base class by name, without the caller knowing the pad class, and
    // the object that comes back has to be the pad one.
    Ref<OBObject> made = obSendBoxed(obClassOf<HXNotesViewController>(), obSel("newNotesViewController"), {}).object();
    EXPECT_TRUE(dynamic_cast<HXNotesViewControllerPad*>(made.get()));
    OBAssertionCapture capture;
    // Making the base reports an assertion but still returns an object, which the calls below
    // need.
    Ref<OBObject> base = obClassOf<HXNotesViewController>()->makeInstance();
    EXPECT_TRUE(capture.contains("Abstract class"));
    ASSERT_TRUE(base);
    auto* plain = dynamic_cast<HXNotesViewController*>(base.get());
    // Two methods a subclass has to supply. On the base they report and return; the capture keeps
    // all reports, so both texts can be checked after both calls.
    plain->endEditingDidDelete(true);
    plain->showForExitStudyModeWithPrepare_duration_completion({}, 0.3, {});
    EXPECT_TRUE(capture.contains("subclass responsibility"));
    EXPECT_TRUE(capture.contains("Subclass must implement"));
}

TEST_F(HXNotesViewControllerTest, AShowingShareSheetClosesBeforeTheNextSheetOrAConfirmation) {
    open();
    select({0});
    screen->handleAction(screen->actionButtonItem());
    // Held, so the second sheet's controller cannot be made where the first one's freed memory was.
    Ref<VXActivityController> first(screen->activityController());
    ASSERT_TRUE(first && screen->presentedViewController());

    // The sheet is still showing while the selection changes, so the next press comes with a
    // presentation in the way.
    select({0, 1});
    screen->handleAction(screen->actionButtonItem());
    // The first sheet leaves with an animation, so the clock has to move before the second can
    // come. The condition asks for a controller other than the first and for its sheet to be the
    // one presented; a controller alone would not prove that it shows.
    ASSERT_TRUE(animateUntil([&] {
        VXActivityController* now = screen->activityController();
        return now && now != first.get() && screen->presentedViewController() == now->viewController().get();
    })) << "the second sheet shows once the first has gone";

    // Now the second sheet is in the way. It has to close first, and the question must follow by
    // itself, without a second press.
    screen->handleDelete(screen->deleteButtonItem());
    ASSERT_TRUE(animateUntil([&] { return alert() != nullptr; })) << "the confirmation is not lost under the sheet";
    EXPECT_EQ(alert()->title(), "Delete Highlights");
    EXPECT_FALSE(screen->activityController());
}

TEST_F(HXNotesViewControllerTest, TheKeyboardIsHeardOnceWhileTheScreenShows) {
    Ref<TKeyboardScreen> keyed = TKeyboardScreen::make();
    // Loading the view is kept apart from showing it, to prove that loading alone does not start
    // the listening.
    keyed->loadViewIfNeeded();
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    center->postNotificationName_object(UXKeyboardWillShowNotification, nullptr);
    EXPECT_EQ(keyed->heard, 0) << "not before it shows";
    keyed->viewWillAppear(false);
    // Registering again on the second call would make one notice count twice, and the check below
    // would read 2.
    keyed->viewWillAppear(false);  // twice without disappearing between
    center->postNotificationName_object(UXKeyboardWillShowNotification, nullptr);
    EXPECT_EQ(keyed->heard, 1);
    // One disappearance must end the listening even though two appearances came before it.
    keyed->viewWillDisappear(false);
    center->postNotificationName_object(UXKeyboardWillShowNotification, nullptr);
    EXPECT_EQ(keyed->heard, 1);
    keyed->viewWillAppear(false);
    // The test drops its reference while the screen still listens. There is no count left to check
    // afterwards; the last notice simply must not be sent to the released object.
    keyed = nullptr;  // gone while observing: no notice reaches it
    center->postNotificationName_object(UXKeyboardWillShowNotification, nullptr);
}
