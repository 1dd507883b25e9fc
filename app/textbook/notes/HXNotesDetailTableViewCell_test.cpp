// A notes row in a window, pressed with the touch driver on the manual clock: the menu over the passage or the
// note with Copy and "Search", what those hand on, the return button's hit region and states, the table's
// editing and selection, and the edit control centred on the colour bar.
#include "HXNotesDetailTableViewCell.h"

#include "HXNotesDetailTableViewCellController.h"
#include "HXNotesDetailTableViewCellHighlightView.h"
#include "HXNotesDetailTableViewCellLayoutManager.h"
#include "HXNotesDetailTableViewController.h"
#include "HXNotesTesting.h"

#include "app/textbook/widgets/reps/RVWButton.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

using namespace hxnotestest;

namespace {

// The long press waits for the tap to fail, which a finger held past the tap's longest does.
constexpr double kLongPress = 2.0;
// Differs from the annotation's own text, so a copy that took "Alpha one." directly would fail the
// comparison.
constexpr const char* kSharedPassage = "\u201cAlpha one.\u201d (page 7)";

// What the book view shares of a passage, reached by name.
class TProvider : public OBObject {
public:
    std::string pasteboardString() const { return kSharedPassage; }
};

// Plays the book view for copying: it answers the provider message by name, records which
// annotation it was asked about, and can be told to have nothing to share.
class TSharingBookView : public OBObject {
public:
    static Ref<TSharingBookView> make() {
        // The static's initialiser runs once per process, so the two class names are defined in
        // the shared registry a single time however many fixtures make a book view.
        static bool once = [] {
            OBRegistry::shared().def<TProvider, OBObject>("TNotesCellProvider").exposed("pasteboardString", &TProvider::pasteboardString);
            OBRegistry::shared()
                .def<TSharingBookView, OBObject>("TNotesCellBookView")
                .exposed("activityItemProviderWithCachedAnnotation:", &TSharingBookView::providerFor);
            return true;
        }();
        (void)once;
        return adopt(new TSharingBookView());
    }
    Ref<OBObject> providerFor(OBObject* annotation) {
        // Kept as a reference, so a test can still compare the annotation's identity after the
        // copy has finished.
        asked.push_back(Ref<OBObject>(annotation));
        return shares ? Ref<OBObject>(adopt(new TProvider())) : nullptr;
    }
    bool shares = true;
    std::vector<Ref<OBObject>> asked;
};

// Builds a note from its passage and optional text. Leaving the location unset is how these tests
// get an orphan, a note with no place in the book to return to.
Ref<HXCachedAnnotation> noteWith(std::string passage, std::optional<std::string> text, bool orphan = false) {
    HXCachedAnnotation::Fields f;
    f.annotationStyle = 2;
    // Derived from the passage before the next line moves it away; in the other order the
    // identifier would be built from a moved-from string.
    f.annotationUuid = "N-" + passage;
    f.annotationRepresentativeText = std::move(passage);
    f.annotationNote = std::move(text);
    if (!orphan) f.annotationLocation = "epubcfi(/6/2!/4/2:0)";
    return HXCachedAnnotation::makeWithFields(std::move(f));
}

// A layer with bounds and no content: the row needs the drawing's size, not its picture.
Ref<UXLayer> drawing(GFFloat width, GFFloat height) {
    Ref<UXLayer> l = UXLayer::make();
    l->setBounds({{0, 0}, {width, height}});
    return l;
}

// Holds one window with the objects a row needs around it. The driver is built from the window, so
// it must stay declared after it, and the constructor body wires the controller once the members
// exist.
class HXNotesDetailTableViewCellTest : public UXToolkitTest {
protected:
    HXNotesDetailTableViewCellTest() {
        table->setDelegate(screen.get());
        table->setBookViewController(bookView.get());
        // A known starting text, so that something left on the shared pasteboard by an earlier
        // test can't pass for a copy.
        UXPasteboard::generalPasteboard()->setString("before");
    }
    ~HXNotesDetailTableViewCellTest() override {
        // The menu controller is shared by the whole process; a menu left open would still be
        // showing when the next test starts.
        UXMenuController::sharedMenuController()->setMenuVisible(false);
        window->setHidden(true);
    }

    // Builds a row in the same order as the controller's
    // p_annotationCellForIndexPath_withTableView(): cell, row controller, interface file, then
    // populate. It replaces the fixture's annotation and row, so onPassage(), onNote() and row
    // refer to the cell shown last. An earlier cell stays in the window until the test removes it.
    Ref<HXNotesDetailTableViewCell> show(Ref<HXCachedAnnotation> a) {
        annotation = std::move(a);
        Ref<HXNotesDetailTableViewCell> cell = HXNotesDetailTableViewCell::makeWithStyle_reuseIdentifier_tableView_sizingDelegate(
            UXTableViewCellStyleSubtitle, "notesMainCell", tableView.get(), screen.get());
        cell->setMyTableViewController(table.get());
        cell->setIndexPath(OBIndexPath::indexPathForRow_inSection(0, 0).get());
        row = HXNotesDetailTableViewCellController::makeWithSizingDelegate(screen.get());
        // Comes before populating, since it connects the row controller's views, which the
        // populate call then fills.
        UXNib::nibWithNibName_bundle(HXNotesDetailTableViewCellControllerInterface, nullptr)->instantiateWithOwner_options(row.get());
        cell->populateWithCellController_annotation_cellWidth_highlightLayer_highlightTextFrame_editingHighlightLayer_pageNumberString_topAdjustment_showDivider(
            row.get(), annotation.get(), 700, drawing(300, 40).get(), {{0, 0}, {180, 40}}, drawing(262, 40).get(), "7", 0, true);
        window->addSubview(cell.get());
        // The touch points are computed from view frames, so layout has to be finished before a
        // test asks for one.
        window->layoutIfNeeded();
        return cell;
    }
    // Converted to the window's coordinates, because the driver is made for the window and touches
    // in its space.
    GFPoint centreOf(UXView* v) const {
        const GFRect r = v->convertRect_toView(v->bounds(), window.get());
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    // The passage's drawn text, not just its view: the menu's target lies on it.
    GFPoint onPassage() const { return centreOf(row->highlightView()); }
    GFPoint onNote() const { return centreOf(row->noteLabel()); }
    UXMenuController* menu() const { return UXMenuController::sharedMenuController(); }

    Ref<TScreen> screen = TScreen::make();
    Ref<TSharingBookView> bookView = TSharingBookView::make();
    Ref<HXNotesDetailTableViewController> table = HXNotesDetailTableViewController::make();
    Ref<UXTableView> tableView = UXTableView::makeWithFrame_style({{0, 0}, {700, 800}}, UXTableViewStylePlain);
    Ref<UXWindow> window = makeVisibleWindow({700, 800});
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    Ref<HXCachedAnnotation> annotation;
    Ref<HXNotesDetailTableViewCellController> row;
};

}  // namespace

TEST_F(HXNotesDetailTableViewCellTest, APressOnThePassageOrTheNoteShowsCopyAndSearch) {
    enum Where { Passage, Note, Elsewhere };
    struct Case {
        const char* name;
        std::string passage;
        std::optional<std::string> note;
        Where where;
        bool longPress;
        std::optional<std::string> highlighted, noted;
    };
    // A missing expected text means nothing is picked up. Where both are missing no menu may
    // appear, as for the passage whose text is empty: it still has a view to press, but nothing to
    // copy or search.
    const Case cases[] = {
        {"tap on the passage", "Alpha one.", "Remember", Passage, false, "Alpha one.", std::nullopt},
        {"long press on the passage", "Alpha one.", std::nullopt, Passage, true, "Alpha one.", std::nullopt},
        {"long press on the note", "Alpha one.", "Remember this", Note, true, std::nullopt, "Remember this"},
        {"passage without text", "", "Remember", Passage, false, std::nullopt, std::nullopt},
        {"note label without a note", "Alpha one.", std::nullopt, Note, true, std::nullopt, std::nullopt},
        {"outside both", "Alpha one.", "Remember", Elsewhere, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The menu and the recorded selections outlive a case, so both are cleared before the next
        // press.
        menu()->setMenuVisible(false);
        screen->selected.clear();
        Ref<HXNotesDetailTableViewCell> cell = show(noteWith(c.passage, c.note));
        const GFRect frame = cell->convertRect_toView(cell->bounds(), window.get());
        // The point outside both texts lies 8 in from the cell's right edge and 4 below its top:
        // for a cell from x 0 to 700, that is x 692.
        const GFPoint at = c.where == Passage ? onPassage()
                         : c.where == Note    ? onNote()
                                              : GFPoint{frame.origin.x + frame.size.width - 8, frame.origin.y + 4};
        if (c.longPress) {
            driver->longPress(at, kLongPress);
        } else {
            driver->tap(at);
        }
        EXPECT_EQ(screen->selected.size(), c.longPress ? 0u : 1u) << "a tap is reported to the table either way";
        EXPECT_EQ(cell->highlightedText(), c.highlighted);
        EXPECT_EQ(cell->noteText(), c.noted);
        const bool shown = c.highlighted || c.noted;
        EXPECT_EQ(menu()->isMenuVisible(), shown);
        if (shown) {
            // Compares the whole list, so an extra item or another order fails too.
            EXPECT_EQ(menu()->visibleItemTitles(), (std::vector<std::string>{"Copy", "Search"}));
            EXPECT_TRUE(cell->isFirstResponder());
        }
        // Taken out so that the next case's touch can't land on this cell.
        cell->removeFromSuperview();
    }
}

TEST_F(HXNotesDetailTableViewCellTest, SearchAndCopyHandOnThePassageOrTheNote) {
    Ref<HXNotesDetailTableViewCell> cell = show(noteWith("Alpha one.", "Remember this"));
    driver->tap(onPassage());
    // Stops the test here if the button is missing, because centreOf() dereferences the view it is
    // given.
    ASSERT_TRUE(menu()->buttonForTitle("Search"));
    driver->tap(centreOf(menu()->buttonForTitle("Search")));
    EXPECT_EQ(screen->searched, (std::vector<std::string>{"Alpha one."})) << "the book view's search comes later: the delegate has it";

    driver->tap(onPassage());
    ASSERT_TRUE(menu()->buttonForTitle("Copy"));
    driver->tap(centreOf(menu()->buttonForTitle("Copy")));
    EXPECT_EQ(UXPasteboard::generalPasteboard()->string(), kSharedPassage) << "as the book view shares it";
    ASSERT_EQ(bookView->asked.size(), 1u);
    // Identity, not equal text: the provider must be asked for the very annotation the row shows.
    EXPECT_EQ(bookView->asked[0].get(), annotation.get());

    // The book view now answers without a provider, and the pasteboard is reset so that an
    // unwanted write would show.
    bookView->shares = false;
    UXPasteboard::generalPasteboard()->setString("before");
    driver->tap(onPassage());
    driver->tap(centreOf(menu()->buttonForTitle("Copy")));
    EXPECT_EQ(UXPasteboard::generalPasteboard()->string(), "before") << "nothing without a provider";

    // The book view still shares nothing at this point, so a successful copy of the note proves
    // that its text doesn't come through the provider.
    driver->longPress(onNote(), kLongPress);
    driver->tap(centreOf(menu()->buttonForTitle("Copy")));
    EXPECT_EQ(UXPasteboard::generalPasteboard()->string(), "Remember this");
    driver->longPress(onNote(), kLongPress);
    driver->tap(centreOf(menu()->buttonForTitle("Search")));
    EXPECT_EQ(screen->searched.back(), "Remember this");
    EXPECT_TRUE(cell->canPerformAction_withSender(OB_SEL("copy:"), nullptr));
    EXPECT_FALSE(cell->canPerformAction_withSender(OB_SEL("paste:"), nullptr));
}

// Checks the insets that enlarge the button's touch area. In these cases a side under 60 grows to
// 120 and a side of 60 or more stays as it is. The 21 x 59 button adds 50 + 49 = 99 across and 31
// + 30 = 61 down, so the odd point goes to the left and the top.
TEST_F(HXNotesDetailTableViewCellTest, TheReturnButtonsHitRegionIsAFingersWidthAndNeverLessThanItself) {
    struct Case {
        GFSize size;
        GFEdgeInsets insets;  // top, left, bottom, right
    };
    for (const Case& c : {Case{{20, 20}, {-50, -50, -50, -50}}, Case{{21, 59}, {-31, -50, -30, -49}},
                          Case{{90, 20}, {-50, 0, -50, 0}}, Case{{40, 60}, {0, -40, 0, -40}}, Case{{120, 80}, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.size.width << " x " << c.size.height);
        const GFEdgeInsets got = HXNotesDetailTableViewCell::returnButtonHitRegionInsetsForSize(c.size);
        EXPECT_EQ(got.top, c.insets.top);
        EXPECT_EQ(got.left, c.insets.left);
        EXPECT_EQ(got.bottom, c.insets.bottom);
        EXPECT_EQ(got.right, c.insets.right);
        // A large button is still hit anywhere on itself.
        Ref<RVWButton> button = RVWButton::make();
        button->setFrame({{0, 0}, c.size});
        // Negative insets push the region outwards. Positive ones would shrink it, and the points
        // one in from the corners below would miss.
        button->setHitRegionEdgeInsets(got);
        for (GFPoint p : {GFPoint{1, 1}, GFPoint{c.size.width / 2, c.size.height / 2}, GFPoint{c.size.width - 1, c.size.height - 1}})
            EXPECT_EQ(button->hitTest_withEvent(p, nullptr), button.get());
    }
    Ref<HXNotesDetailTableViewCell> cell = show(noteWith("Alpha one.", "x"));
    RVWButton* button = row->returnToBook();
    const GFEdgeInsets applied = button->hitRegionEdgeInsets();
    // Computed from the button's laid-out size, so this checks that populating the row applied the
    // function to the real button and not to some fixed size.
    const GFEdgeInsets expected = HXNotesDetailTableViewCell::returnButtonHitRegionInsetsForSize(button->frame().size);
    EXPECT_EQ(applied.top, expected.top);
    EXPECT_EQ(applied.left, expected.left);

    driver->tap(centreOf(button));
    EXPECT_EQ(screen->navigated, (std::vector<Ref<HXCachedAnnotation>>{annotation}));
    EXPECT_FALSE(menu()->isMenuVisible()) << "the button's touch is not the cell's press";
}

TEST_F(HXNotesDetailTableViewCellTest, TheReturnButtonFollowsTheTablesStatesAndAnOrphanNeverLeadsBack) {
    struct Case {
        uint64_t state;
        bool enabled;
    };
    Ref<HXNotesDetailTableViewCell> cell = show(noteWith("Alpha one.", "x"));
    RVWButton* button = row->returnToBook();
    // The states are sent to one cell in turn, so each starts from what the last one left. The
    // default state comes back after the others to show that the button is enabled again, and the
    // combined mask checks that both flags together still disable it.
    for (const Case& c : {Case{UXTableViewCellStateShowingEditControlMask, false}, Case{UXTableViewCellStateDefaultMask, true},
                          Case{UXTableViewCellStateShowingDeleteConfirmationMask, false},
                          Case{UXTableViewCellStateShowingEditControlMask | UXTableViewCellStateShowingDeleteConfirmationMask, false},
                          Case{UXTableViewCellStateDefaultMask, true}}) {
        SCOPED_TRACE(c.state);
        cell->willTransitionToState(c.state);
        EXPECT_EQ(button->isEnabled(), c.enabled);
    }

    // From here row is the orphan's, while button still belongs to the first cell's row.
    Ref<HXNotesDetailTableViewCell> orphan = show(noteWith("Lost one.", "x", true));
    // The default state is the one that enables an ordinary note's button, so it is the one that
    // could wrongly enable an orphan's.
    orphan->willTransitionToState(UXTableViewCellStateDefaultMask);
    EXPECT_FALSE(row->returnToBook()->isEnabled());
    // Calls the action directly, past the disabled button, so the cell itself has to refuse to
    // navigate.
    orphan->returnToBook(nullptr);
    EXPECT_TRUE(screen->navigated.empty());
}

TEST_F(HXNotesDetailTableViewCellTest, WhileTheTableEditsTouchesMissTheCellAndTheEditingDrawingFadesIn) {
    Ref<HXNotesDetailTableViewCell> cell = show(noteWith("Alpha one.", "Remember"));
    auto* view = row->highlightView();
    cell->setEditing_animated(true, true);
    EXPECT_TRUE(view->isEditing());
    EXPECT_EQ(view->shownLayer(), view->editingHighlightLayer());
    // The opacities already hold their final values while the fades checked below are still
    // attached, so the clock needn't be advanced first.
    EXPECT_EQ(view->highlightLayer()->opacity(), 0);
    EXPECT_EQ(view->editingHighlightLayer()->opacity(), 1);
    for (UXLayer* l : {view->highlightLayer(), view->editingHighlightLayer()}) {
        auto fade = obCast<UXBasicAnimation>(Ref<OBObject>(l->animationForKey("opacity")));
        ASSERT_TRUE(fade);
        EXPECT_EQ(fade->duration(), 0.25);
    }
    // The same tap selects and opens the menu outside editing, so silence here shows that the
    // touch missed the cell's own handling.
    driver->tap(onPassage());
    EXPECT_TRUE(screen->selected.empty());
    EXPECT_FALSE(menu()->isMenuVisible());

    cell->setEditing_animated(false, false);
    EXPECT_EQ(view->shownLayer(), view->highlightLayer());
    EXPECT_EQ(view->highlightLayer()->opacity(), 1);
    EXPECT_EQ(view->editingHighlightLayer()->opacity(), 0);
}

TEST_F(HXNotesDetailTableViewCellTest, SelectingKeepsTheColourBarAndDividerAndNeverShowsAHighlight) {
    Ref<HXNotesDetailTableViewCell> cell = show(noteWith("Alpha one.", "x"));
    // Two different colours, so that swapping the bar and the divider would be noticed as well as
    // clearing them.
    Ref<UXColor> bar = UXColor::redColor(), line = UXColor::blueColor();
    row->highlightColorBar()->setBackgroundColor(bar);
    row->divider()->setBackgroundColor(line);
    cell->setSelected_animated(true, true);
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(row->highlightColorBar()->backgroundColor(), bar);
    EXPECT_EQ(row->divider()->backgroundColor(), line);
    // Having no selection background passes too; if there is one, it must be fully transparent.
    if (UXView* background = cell->selectedBackgroundView()) {
        EXPECT_EQ(background->alpha(), 0);
    }
    // The request is ignored outright: the flag stays off, not just the drawing.
    cell->setHighlighted_animated(true, false);
    EXPECT_FALSE(cell->isHighlighted());
}

TEST_F(HXNotesDetailTableViewCellTest, TheEditControlIsCentredOnTheColourBar) {
    Ref<HXNotesDetailTableViewCell> cell = show(noteWith("Alpha one.", "A note long enough to make the row taller than its passage"));
    auto* manager = dynamic_cast<HXNotesDetailTableViewCellLayoutManager*>(cell->layoutManager());
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->delegate(), static_cast<HXNotesDetailTableViewCellLayoutManagerDelegate*>(cell.get()));
    EXPECT_EQ(cell->editControlCenteringRect(), row->highlightColorBar()->frame());
    cell->setEditing_animated(true, false);
    // The standard frame is read from the laid-out cell, so layout must run after editing is
    // turned on.
    cell->layoutIfNeeded();
    const GFRect standard = cell->standardEditControlFrame();
    // A zero-sized standard control would let the position checks below pass without showing that
    // centring works.
    ASSERT_GT(standard.size.height, 0);
    const GFRect bar = row->highlightColorBar()->frame();
    const GFRect ending = manager->editControlEndingRectForCell_forNewEditingState(cell.get(), true);
    const GFRect starting = manager->editControlStartingRectForCell_forNewEditingState(cell.get(), true);
    // Repeats the float conversions of the layout manager's centred(), so the two results can be
    // compared exactly.
    EXPECT_EQ(ending.origin.y, std::floor(float(bar.origin.y + bar.size.height / 2) - float(standard.size.height) / 2));
    // The shift is written as a number and not through kEditingShift, so that changing the
    // constant fails the test.
    EXPECT_EQ(ending.origin.x, standard.origin.x + 29);
    EXPECT_EQ(starting.origin.x, standard.origin.x);
    EXPECT_EQ(starting.origin.y, ending.origin.y);
    // Outside editing the ending rectangle keeps the standard x: the shift belongs to the editing
    // state, not to the ending rectangle as such.
    EXPECT_EQ(manager->editControlEndingRectForCell_forNewEditingState(cell.get(), false).origin.x, standard.origin.x);
}
