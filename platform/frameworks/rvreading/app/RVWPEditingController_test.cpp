#include "RVWPEditingController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUndoManager.h"
#include "platform/frameworks/rvreading/app/RVAAppTesting.h"
#include "platform/frameworks/rvreading/app/RVAUndoManager.h"
#include "platform/frameworks/rvreading/app/RVDTextInputResponder.h"
#include "platform/frameworks/rvreading/app/RVWPEditMenuController.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkUIController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVWPTextMagnifierHorizontalRanged.h"
#include "platform/frameworks/rvreading/app/RVWPTextMagnifierRenderer.h"
#include "platform/frameworks/rvreading/canvas/RVDTapGestureRecognizer.h"
#include "platform/frameworks/rvreading/persistence/RVAApplicationDelegate.h"
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXPasteboard.h"

#include <string>
#include <vector>

namespace {

// Six lines of 42 units fill the first column; "omega" and the link are in the second.
constexpr const char* kText = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau "
                              "upsilon phi chi psi one two three four five six seven eight nine ten eleven twelve thirteen "
                              "fourteen fifteen sixteen seventeen eighteen nineteen twenty thirty forty fifty sixty seventy "
                              "eighty ninety hundred omega and a link to the atlas of stars";

// A book's editing controller: two items of its own, one it offers and one it declines though it
// answers the action.
class TBookEditingController : public RVWPEditingController {
public:
    // Takes the place of the base class's empty list when the menu asks for "extraMenuItems". The
    // menu test expects such items after the standard ones, and it still asks the editor about
    // each action before showing its item.
    std::vector<Ref<UXMenuItem>> impl_items() {
        return {UXMenuItem::makeWithTitle_action("Look Up", obSel("definitionAction:")),
                UXMenuItem::makeWithTitle_action("Shout", obSel("shout:"))};
    }
    // Declines "shout:" itself and passes other actions to the parent's answer. The parent has to
    // be reached with obSendSuper: the plain method is dispatched by selector and would come
    // straight back to this override.
    int64_t impl_answer(OBSel action, OBObject* sender) {
        if (action == obSel("shout:")) return -1;
        return obSendSuper<int64_t>(this, obClassOf<RVWPEditingController>(), OB_SEL("canPerformEditorAction:withSender:"), action,
                                    sender);
    }
    // Does nothing on purpose: it exists so that the editor has a method for "shout:", which lets
    // the menu test show that an answer of -1 wins over having the method.
    void shout(OBObject*) {}
    // Notes the flags first, then lets the parent do the real work of showing the selection and
    // updating the menu. Without the call to the parent, no menu would follow a selection.
    void impl_changed(uint64_t flags, uint64_t wpFlags) {
        changeFlags.push_back(flags);
        obSendSuper<void>(this, obClassOf<RVWPEditingController>(), OB_SEL("selectionChangedWithFlags:wpFlags:"), flags, wpFlags);
    }
    // The first flags argument of every selection change, oldest first. Taps add entries too, so a
    // test that compares the whole list has to clear it beforehand.
    std::vector<uint64_t> changeFlags;
};

// A document view controller that differs from its parent in the editor class it asks for.
class TBookViewController : public RVADocumentViewController {
public:
    static Ref<TBookViewController> make(RWADocument* d) { return makeDocumentViewController<TBookViewController>(d); }
    // The string has to match the name given to the registry in registerOnce, because it is the
    // sole link between this controller and the editor class.
    std::string wpEditorClassOverride() { return "TBookEditingController"; }

protected:
    // The constructor is protected, so the base class that builds view controllers needs this
    // friendship.
    friend class UXViewController;
    TBookViewController() = default;
};

// An application delegate that records the URLs it is asked to open and reports success, so the
// link test can check the URL without leaving the process.
class TOpener : public RVAApplicationDelegate {
public:
    static Ref<TOpener> make() { return adopt(new TOpener()); }
    bool impl_open(OBURL* url) {
        opened.push_back(url->absoluteString());
        return true;
    }
    std::vector<std::string> opened;
};

// Adds the three test classes to the shared registry. SetUp calls this before every test, but a
// function-local static is initialised once per process, so the classes are not defined a second
// time.
void registerOnce() {
    static bool once = [] {
        auto& r = OBRegistry::shared();
        // The three dispatched entries replace selectors the parent already answers, while
        // "shout:" is new to this class and is merely exposed.
        r.def<TBookEditingController, RVWPEditingController>("TBookEditingController")
            .dispatched("extraMenuItems", &TBookEditingController::impl_items)
            .dispatched("canPerformEditorAction:withSender:", &TBookEditingController::impl_answer)
            .dispatched("selectionChangedWithFlags:wpFlags:", &TBookEditingController::impl_changed)
            .exposed("shout:", &TBookEditingController::shout);
        r.def<TBookViewController, RVADocumentViewController>("TBookViewController")
            .factory({})
            .exposed("wpEditorClassOverride", &TBookViewController::wpEditorClassOverride);
        r.def<TOpener, RVAApplicationDelegate>("TRVWPOpener").dispatched("openURL:", &TOpener::impl_open);
        return true;
    }();
    (void)once;
}

// Shows kText in a document with a hyperlink over "atlas", and offers tests the canvas controller,
// the current editor and tap helpers.
class RVWPEditingControllerTest : public RVAAppTest {
protected:
    void SetUp() override {
        // Comes before the view controller is made, because that controller refers to its editor
        // class by registered name.
        registerOnce();
        RVAAppTest::SetUp();
        useViewController(TBookViewController::make(document.get()));
        showText(kText);
        link = RVWPHyperlinkField::makeWithContext_url(context(), OBURL::URLWithString("https://example.org/atlas"));
        // kText is plain ASCII, so a byte offset from find is also a character index in the
        // storage. The 5 below is the length of "atlas".
        const uint64_t at = std::string(kText).find("atlas");
        text->addSmartField_toRange(link.get(), {at, 5});
        // Adding the field changes the text's attributes, so layout is brought up to date before
        // the columns are counted and points are worked out from characters.
        icc()->layoutIfNeeded();
        // A fatal failure in SetUp makes the test framework skip the test body, so tests may use
        // rep without checking it again.
        ASSERT_NE(rep, nullptr);
        ASSERT_GT(rep->columns().size(), 1u);  // the text runs into the second column
    }
    void TearDown() override {
        // Both controllers are shared and may still point at this test's views, so they are closed
        // before the base class takes the window and document down.
        RVWPHyperlinkUIController::sharedHyperlinkUIController()->endUISession();
        RVWPEditMenuController::sharedEditMenuController()->hideEditMenu();
        RVAAppTest::TearDown();
    }
    // Null when the canvas controller is of another class.
    RVWPInteractiveCanvasController* wpicc() const { return dynamic_cast<RVWPInteractiveCanvasController*>(icc()); }
    // Null until something starts editing. The link test relies on this to show that a tap on a
    // link placed no caret.
    RVWPEditingController* editor() const { return wpicc() ? wpicc()->textEditingController() : nullptr; }
    // Finds the first occurrence, as a character index: "beta" is at 6, "gamma" at 11 and "lambda"
    // at 57. A word that is missing gives npos, so use words that stand in kText.
    uint64_t indexOf(const char* word) const { return std::string(kText).find(word); }
    // A single tap is a short tap once the wait for a second one is over.
    void tapAndSettle(GFPoint p) {
        touch->tap(p);
        touch->wait(0.6);
        OBTestPump::drain();
    }
    // Two taps in the word select it (and show the menu).
    void doubleTapWord(uint64_t at) {
        // Aims at the fourth character, well inside the word: for "lambda" at 57 that is index 60.
        // A word of three letters or fewer would be missed.
        touch->tap(windowPointOfChar(at + 3), 2);
        OBTestPump::drain();
    }
    Ref<RVWPHyperlinkField> link;
};

TEST_F(RVWPEditingControllerTest, ATapPlacesTheInsertionPointInEitherColumn) {
    ASSERT_NE(wpicc(), nullptr);
    for (const char* word : {"gamma", "omega"}) {  // the first column, then the second
        // Two characters in, so the caret must land at the exact character and not snap to the
        // word's edge: for "gamma" that is 11 + 2 = 13.
        const uint64_t at = indexOf(word) + 2;
        tapAndSettle(windowPointOfChar(at));
        ASSERT_NE(editor(), nullptr) << word;
        EXPECT_NE(dynamic_cast<TBookEditingController*>(editor()), nullptr);  // the host's class
        EXPECT_EQ(editor()->insertionPoint(), at) << word;
        EXPECT_EQ(editor()->selection()->range().length, 0u);
        EXPECT_FALSE(UXMenuController::sharedMenuController()->isMenuVisible());
    }
    // Guards the premise of the loop: if a layout change put both words in one column, the test
    // would no longer cover the second one.
    EXPECT_NE(rep->columnForCharIndex(indexOf("omega")), rep->columnForCharIndex(indexOf("gamma")));
    // The keyboard's responder took over, and typing goes into the text there, undoably.
    auto* responder = dynamic_cast<RVDTextInputResponder*>(icc()->textInputResponder());
    EXPECT_EQ(window->firstResponder(), responder);
    Ref<UXKeyboardDriver> keyboard = UXKeyboardDriver::driverForWindow(window.get());
    keyboard->typeText("XY");
    // The loop left the caret two characters into "omega", so the letters split the word: "om",
    // "XY", "ega". The length 9 is the original 7 characters of "omega a" plus the 2 typed.
    EXPECT_EQ(text->substringWithRange({indexOf("omega"), 9}), "omXYega a");
    // A single undo has to take out both letters, since typing them was one step.
    vc->documentUndoManager()->undo();
    EXPECT_EQ(text->substringWithRange({indexOf("omega"), 7}), "omega a");
}

TEST_F(RVWPEditingControllerTest, ADoubleTapSelectsAWordAndShowsTheMenuByItsItemsAnswers) {
    const uint64_t at = indexOf("lambda");
    touch->tap(windowPointOfChar(at + 3), 2);
    OBTestPump::drain();
    ASSERT_NE(editor(), nullptr);
    // The tap fell in the middle, yet the range covers the whole word: location 57, length 6,
    // without the space after it.
    EXPECT_EQ(editor()->selection()->range(), (OBRange{at, 6}));
    UXMenuController* menu = UXMenuController::sharedMenuController();
    ASSERT_TRUE(menu->isMenuVisible());
    // copy: and selectAll: are offered (1), cut: paste: delete: have no answer and nobody takes them,
    // "Look Up" is offered and "Shout" declined (-1) though the editor answers it.
    EXPECT_EQ(menu->visibleItemTitles(), (std::vector<std::string>{"Copy", "Select All", "Look Up"}));
    struct Row {
        const char* action;
        int64_t answer;
    };
    // Covers all three answers: 1 offers the item, -1 declines it even though a method exists, and
    // 0 leaves it to others in the responder chain.
    for (Row row : {Row{"copy:", 1}, Row{"selectAll:", 1}, Row{"definitionAction:", 1}, Row{"shout:", -1}, Row{"paste:", 0}})
        EXPECT_EQ(editor()->canPerformEditorAction_withSender(obSel(row.action), nullptr), row.answer) << row.action;

    // The menu points at the word, on the canvas.
    GFRect target = RVWPEditMenuController::sharedEditMenuController()->targetRect();
    GFRect canvas = icc()->canvasView()->bounds();
    EXPECT_GT(target.size.width, 0);
    // Checks the horizontal extent alone: the target may not stick out past the left or right edge
    // of the canvas.
    EXPECT_TRUE(target.origin.x >= canvas.origin.x && target.origin.x + target.size.width <= canvas.origin.x + canvas.size.width);

    // Copy through the menu's own button: the word goes to the pasteboard as plain text.
    menu->itemTapped(menu->buttonForTitle("Copy"));
    EXPECT_EQ(UXPasteboard::generalPasteboard()->string(), "lambda");
    EXPECT_FALSE(menu->isMenuVisible());

    // A caret has no menu: a single tap hides it.
    touch->wait(1);
    tapAndSettle(windowPointOfChar(indexOf("beta")));
    // Tapping Copy had already hidden the menu, so this shows that placing a caret does not bring
    // it back.
    EXPECT_FALSE(menu->isMenuVisible());

    // A selection set with flags is told with them; a plain one with none.
    auto* book = dynamic_cast<TBookEditingController*>(editor());
    ASSERT_NE(book, nullptr);
    // Drops the entries left by the taps above, so that the list holds just the two calls that
    // follow.
    book->changeFlags.clear();
    // The temporary selection lives until the end of the statement, and the controller keeps its
    // own reference to it. The flag value has no meaning here beyond having to arrive unchanged.
    book->setSelection_withFlags(RVWPSelection::makeWithRange({at, 3}).get(), 0x51);
    book->setSelection(RVWPSelection::makeWithRange({at, 2}).get());
    // One entry for each call, in order: setSelection goes through the same path with flags of 0,
    // which is where the second entry comes from.
    EXPECT_EQ(book->changeFlags, (std::vector<uint64_t>{0x51, 0}));
    EXPECT_EQ(book->selection()->range(), (OBRange{at, 2}));
}

TEST_F(RVWPEditingControllerTest, TheStyleSubmenuTogglesBoldOverTheWordAsOneUndoStep) {
    const uint64_t at = indexOf("lambda");
    doubleTapWord(at);
    ASSERT_NE(editor(), nullptr);
    UXMenuController* menu = UXMenuController::sharedMenuController();
    EXPECT_EQ(editor()->canPerformEditorAction_withSender(obSel("styleAction:"), nullptr), 1);
    editor()->styleAction(nullptr);
    ASSERT_TRUE(menu->isMenuVisible());
    EXPECT_EQ(menu->visibleItemTitles(), (std::vector<std::string>{"Bold", "Italic", "Underline"}));  // in place of the menu
    // The same question is answered with 1 when the ordinary menu is up. While a submenu shows,
    // the editor declines everything outside it, which keeps Copy from appearing beside Bold.
    EXPECT_EQ(editor()->canPerformEditorAction_withSender(obSel("copy:"), nullptr), -1);

    // Reads the property that the Bold item switches, at one character. The null argument means
    // the caller does not want the range over which the value holds.
    auto bold = [&](uint64_t i) { return text->valueForProperty_atCharIndex_effectiveRange(19, i, nullptr).intValue(); };
    menu->itemTapped(menu->buttonForTitle("Bold"));
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_EQ(bold(at), 1);
    EXPECT_EQ(bold(at + 5), 1);
    // With the word at 57 to 62, these two look at the spaces at 63 and 56. They test for "not 1"
    // and not for 0, so untouched text may hold any other value.
    EXPECT_NE(bold(at + 6), 1);  // the word only
    EXPECT_NE(bold(at - 1), 1);
    vc->documentUndoManager()->undo();
    EXPECT_NE(bold(at), 1);
    // Redo must bring the property back over the word, which also sets up the next step: a toggle
    // turns it off when the selection is already bold.
    vc->documentUndoManager()->redo();
    EXPECT_EQ(bold(at + 2), 1);
    // Toggled again over a bold word, it goes off.
    editor()->toggleBoldface(nullptr);
    // Here 0 is expected exactly, because switching off writes a value.
    EXPECT_EQ(bold(at + 2), 0);
}

TEST_F(RVWPEditingControllerTest, TheReplaceSubmenuChangesTheWordsCaseAsOneUndoStep) {
    const uint64_t at = indexOf("lambda");
    doubleTapWord(at);
    ASSERT_NE(editor(), nullptr);
    UXMenuController* menu = UXMenuController::sharedMenuController();
    editor()->replaceAction(nullptr);
    ASSERT_TRUE(menu->isMenuVisible());
    EXPECT_EQ(menu->visibleItemTitles(), (std::vector<std::string>{"UPPERCASE", "lowercase", "Capitalize"}));
    menu->itemTapped(menu->buttonForTitle("UPPERCASE"));
    // Reads one character more on each side than the word has, 8 in place of 6, so that damage to
    // the neighbouring spaces would show.
    EXPECT_EQ(text->substringWithRange({at - 1, 8}), " LAMBDA ");
    // Replacing text could collapse the selection to a caret. It has to stay on the word, or the
    // capitalizeWord below would have nothing to work on.
    EXPECT_EQ(editor()->selection()->range(), (OBRange{at, 6}));  // still selected
    editor()->capitalizeWord(nullptr);
    // Starting from "LAMBDA", this shows that capitalizing also lowers the letters after the
    // first.
    EXPECT_EQ(text->substringWithRange({at, 6}), "Lambda");
    // Two undos for two case changes, each its own step: "Lambda" goes back to "LAMBDA", then to
    // "lambda".
    vc->documentUndoManager()->undo();
    vc->documentUndoManager()->undo();
    EXPECT_EQ(text->substringWithRange({at, 6}), "lambda");
    // A caret has nothing to change: no submenu.
    editor()->setInsertionPoint(at);
    editor()->styleAction(nullptr);
    EXPECT_FALSE(menu->isMenuVisible());
    // Over a caret the answer is -1, a refusal, and not 0, which would let another responder offer
    // the item.
    EXPECT_EQ(editor()->canPerformEditorAction_withSender(obSel("replaceAction:"), nullptr), -1);
}

TEST_F(RVWPEditingControllerTest, ALongPressRunsTheLoupeThatFollowsTheFingerAndStops) {
    RVWPTextMagnifierHorizontalRanged* loupe = RVWPTextMagnifierHorizontalRanged::sharedRangedMagnifier();
    // The returned number identifies this finger in the moves and the release below.
    size_t finger = touch->touchDown(windowPointOfChar(indexOf("delta")));
    touch->wait(0.6);  // past the long press
    OBTestPump::drain();
    ASSERT_TRUE(loupe->isMagnifying());
    EXPECT_EQ(loupe->target(), rep);
    ASSERT_NE(loupe->loupeView(), nullptr);
    EXPECT_EQ(loupe->loupeView()->window(), window.get());
    ASSERT_NE(loupe->loupeView()->image(), nullptr);
    // Kept as a copy, because the loupe's point changes as soon as the finger moves.
    const GFPoint first = loupe->magnificationPoint();

    GFPoint there = windowPointOfChar(indexOf("zeta"));
    touch->touchMove(finger, there);
    OBTestPump::drain();
    GFPoint followed = loupe->magnificationPoint();
    // Depends on "zeta" being laid out to the right of "delta".
    EXPECT_GT(followed.x, first.x);
    // The loupe's point is in canvas coordinates and the finger's in window coordinates.
    // Converting to a null view gives window coordinates, so the two can be compared, with half a
    // unit allowed for rounding.
    EXPECT_NEAR(icc()->canvasView()->convertPoint_toView(followed, nullptr).x, there.x, 0.5);

    // Dragged off the canvas, the loupe stays on it.
    touch->touchMove(finger, {there.x, 10000});
    OBTestPump::drain();
    // The finger is far below the window at y = 10000, yet the loupe's point must stop at the
    // canvas's lower edge.
    EXPECT_LE(loupe->magnificationPoint().y, icc()->canvasView()->bounds().size.height);

    // Brings the finger back over "zeta" before it lifts, since the place of release decides where
    // the caret ends up.
    touch->touchMove(finger, there);
    touch->touchUp(finger);
    OBTestPump::drain();
    EXPECT_FALSE(loupe->isMagnifying());
    ASSERT_NE(editor(), nullptr);
    // The caret is at 31, the start of "zeta", and not at "delta", where the press began.
    EXPECT_EQ(editor()->insertionPoint(), indexOf("zeta"));
}

TEST_F(RVWPEditingControllerTest, ATapOnALinkOpensTheHyperlinkInterfaceAndItsButtonTheURL) {
    // Held here for the whole test, so the recorded URLs can be read after the button is pressed.
    Ref<TOpener> opener = TOpener::make();
    RVKApplicationDelegate::setSurrogateDelegate(opener.get());
    RVWPHyperlinkUIController* links = RVWPHyperlinkUIController::sharedHyperlinkUIController();
    tapAndSettle(windowPointOfChar(indexOf("atlas") + 2));
    ASSERT_TRUE(links->isInUISession());
    EXPECT_EQ(links->field(), link.get());
    EXPECT_EQ(links->rep(), rep);
    ASSERT_NE(links->calloutView(), nullptr);
    EXPECT_EQ(links->calloutView()->window(), window.get());
    EXPECT_EQ(editor(), nullptr);  // the tap did not place a caret on the link
    // Tapping the link brings up the interface and nothing more; the URL is opened by the button.
    EXPECT_TRUE(opener->opened.empty());

    // Sends the event a finger lifted inside the button would send, which runs its action without
    // needing the button's position.
    links->openButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://example.org/atlas"});
    EXPECT_FALSE(links->isInUISession());
    // Ending the session must also let go of the callout, not just hide it.
    EXPECT_EQ(links->calloutView(), nullptr);
    // The surrogate is set for the whole process, so it is cleared before the opener goes out of
    // scope and before other tests run.
    RVKApplicationDelegate::setSurrogateDelegate(nullptr);
}

TEST_F(RVWPEditingControllerTest, MovesByBoundaryAndAnswersLinesAndItsRows) {
    // A plain base-class editor made without a tap; it needs just a storage and a canvas
    // controller.
    Ref<RVWPEditingController> e = RVWPEditingController::makeWithStorage_interactiveCanvasController(text.get(), icc());
    const uint64_t beta = indexOf("beta");
    struct Row {
        uint64_t from;
        int32_t boundary;
        int64_t direction;
        uint64_t to;
    };
    // With "beta" at 6, a word move forward stops at 10, right after its last letter, and one
    // backward from 8 stops at 6. Left counts as backward in this text, giving 5. At 0 a backward
    // move stays at 0 and does not wrap below zero.
    const Row rows[] = {
        {beta, RVWPTextGranularityCharacter, RVWPTextDirectionForward, beta + 1},
        {beta, RVWPTextGranularityCharacter, RVWPTextDirectionLeft, beta - 1},
        {beta, RVWPTextGranularityWord, RVWPTextDirectionForward, beta + 4},
        {beta + 2, RVWPTextGranularityWord, RVWPTextDirectionBackward, beta},
        {beta, RVWPTextGranularityDocument, RVWPTextDirectionForward, text->length()},
        {0, RVWPTextGranularityCharacter, RVWPTextDirectionBackward, 0},
    };
    for (const Row& row : rows) {
        // Both flags are passed so the call has somewhere to write, but only the returned index is
        // compared. The preferred position may be null.
        bool eol = true, leading = false;
        EXPECT_EQ(e->p_charIndexByMovingCharIndex_withEolAffinity_toBoundary_inDirection_preferPosition_isLeadingEdge(
                      row.from, &eol, row.boundary, row.direction, nullptr, &leading),
                  row.to)
            << row.from << " " << row.boundary << " " << row.direction;
    }
    OBRange line = e->rvax_rangeOfLineFragmentAtCharIndex(beta);
    EXPECT_EQ(line.location, 0u);
    // More than 5 means the line runs on past "alpha", so it is a laid-out line and not a word.
    EXPECT_GT(line.length, 5u);
    // Starts as true so that the check below fails if the call leaves it untouched.
    bool literal = true;
    EXPECT_EQ(e->rvax_listItemLabelForCharIndex_textIsLiteral(beta, &literal), "");
    EXPECT_FALSE(literal);

    using R = OBValidationRow;
    // Each row names a class, a selector and, for some, its type encodings, such as "Q" for an
    // unsigned 64-bit integer, "^B" for a pointer to a bool and "@" for an object. The call
    // returns the rows that do not hold, so an empty list means that all are registered as
    // written. Changing a signature in the class means changing its row here.
    EXPECT_EQ(obValidationFailures({
                  {R::Method, "RVWPEditingController", "editingReps", "@"},
                  {R::Method, "RVWPEditingController", "endEditing", "v"},
                  {R::Method, "RVWPEditingController", "initWithStorage:interactiveCanvasController:", "@", {"@", "@"}},
                  {R::Method, "RVWPEditingController", "insertionPoint", "Q"},
                  {R::Method, "RVWPEditingController", "interactiveCanvasController", "@"},
                  {R::Method, "RVWPEditingController",
                   "p_charIndexByMovingCharIndex:withEolAffinity:toBoundary:inDirection:preferPosition:isLeadingEdge:", "Q",
                   {"Q", "^B", "i", "q", "^d", "^B"}},
                  {R::Method, "RVWPEditingController", "selection", "@"},
                  {R::Method, "RVWPEditingController", "selectionChangedWithFlags:wpFlags:", "v", {"Q", "Q"}},
                  {R::Method, "RVWPEditingController", "replaceRange:withText:", "v", {kOBRangeEncoding, "@"}},
                  {R::Method, "RVWPEditingController", "setInsertionPoint:", "v", {"Q"}},
                  {R::Method, "RVWPEditingController", "setSelection:", "v", {"@"}},
                  {R::Method, "RVWPEditingController", "storage", "@"},
                  {R::Method, "RVWPEditingController", "rvax_listItemLabelForCharIndex:textIsLiteral:", "@", {"Q", "^B"}},
                  {R::Method, "RVWPEditingController", "rvax_rangeOfLineFragmentAtCharIndex:", kOBRangeEncoding, {"Q"}},
                  {R::OwnMethod, "RVWPEditingController", "selectAll:"},
                  {R::OwnMethod, "RVWPEditingController", "copy:"},
                  {R::OwnMethod, "RVWPEditingController", "p_sendHandleTapNotification"},
                  {R::OwnMethod, "RVWPEditingController", "unfilteredText"},
                  {R::OwnMethod, "RVWPEditingController", "insertText:"},
                  {R::OwnMethod, "RVWPEditingController", "deleteBackward"},
                  {R::OwnMethod, "RVWPEditingController", "deleteForward"},
                  {R::OwnMethod, "RVWPEditingController", "definitionAction:"},
                  {R::OwnMethod, "RVWPEditingController", "styleAction:"},
                  {R::OwnMethod, "RVWPEditingController", "replaceAction:"},
                  {R::OwnMethod, "RVWPEditingController", "p_updateHUDState"},
                  {R::OwnMethod, "RVWPEditingController", "setIsBecomingActive:"},
                  {R::OwnMethod, "RVWPEditingController", "canPerformEditorAction:withSender:"},
                  {R::OwnMethod, "RVWPEditingController", "shouldShowEditMenu"},
                  {R::OwnMethod, "RVWPEditingController", "editorCanHideEditMenu"},
                  {R::ClassMethod, "RVWPEditMenuController", "sharedEditMenuController"},
                  {R::OwnMethod, "RVWPEditMenuController", "p_setMenuVisible:"},
              }),
              std::vector<std::string>{});
}

TEST_F(RVWPEditingControllerTest, ListLabelsAreNumbersOrLiteralBullets) {
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context(), false);
    // This storage is built on its own and is not put on the canvas, so its labels have to come
    // from the paragraphs and their styles, without layout.
    Ref<RVWPStorage> s = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        context(), "one\ntwo\nsub\nthree\nplain\nnone", RVWPStorageKindBody, sheet.get());
    auto list = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context(), "Steps", nullptr, false);
    auto bare = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context(), "Bare", nullptr, false);
    // The arrays have one entry per paragraph level: a paragraph at level 0 uses the first and one
    // at level 1 the second.
    ASSERT_TRUE(list->setValue_forProperty(OBValue::array({3, 2}), 180));  // numbers, then bullets
    ASSERT_TRUE(list->setValue_forProperty(OBValue::array({"", "\u2013"}), 183));
    // The ranges are a first paragraph and a count: {0, 4} covers "one" to "three", and {5, 1} is
    // "none". Paragraph 4, "plain", falls between them and gets no list style.
    s->applyObject_toParagraphIndexRange_forKind(list.get(), {0, 4}, RVWPAttributeKindListStyle);
    s->applyObject_toParagraphIndexRange_forKind(bare.get(), {5, 1}, RVWPAttributeKindListStyle);
    // Moves "sub", paragraph 2, down to level 1, so it takes the second entry of each array.
    s->setParagraphLevel_forParagraphIndexRange(1, {2, 1});
    Ref<RVWPEditingController> e = RVWPEditingController::makeWithStorage_interactiveCanvasController(s.get(), icc());
    const std::string all = s->string();
    struct Row {
        const char* at;
        const char* label;
        bool literal;
    };
    const Row rows[] = {
        {"one", "1.", false},   {"two", "2.", false},  {"sub", "\u2013", true},  // the second level's own bullet
        {"three", "3.", false},                                                    // the deeper item does not end the list
        {"plain", "", false},                                                      // no list
        {"none", "", false},                                                       // a list that draws no label
    };
    for (const Row& row : rows) {
        // Starts as the opposite of what is expected, so a call that never writes the flag fails
        // in every row.
        bool literal = !row.literal;
        // The added 1 asks about a character inside the paragraph, so the label must be found from
        // the middle and not just from the first character.
        EXPECT_EQ(e->rvax_listItemLabelForCharIndex_textIsLiteral(all.find(row.at) + 1, &literal), row.label) << row.at;
        EXPECT_EQ(literal, row.literal) << row.at;
    }
    // Also shows that the flag pointer may be null and that the largest index does not overflow.
    // The last paragraph is "none", whose style draws no label.
    EXPECT_EQ(e->rvax_listItemLabelForCharIndex_textIsLiteral(UINT64_MAX, nullptr), "");  // past the end: the last paragraph
}

TEST_F(RVWPEditingControllerTest, MenuPositionsFromOffTheCanvasAreKeptOnIt) {
    Ref<RVWPEditingController> e = RVWPEditingController::makeWithStorage_interactiveCanvasController(text.get(), icc());
    RVWPEditMenuController* menu = RVWPEditMenuController::sharedEditMenuController();
    UXView* canvas = icc()->canvasView();
    const GFRect b = canvas->bounds();
    struct Row {
        GFRect asked;
        GFRect kept;
    };
    // The kept rectangle is the part of the asked one that lies on the canvas. Above and to the
    // left nothing is left, so it shrinks to the corner with size zero. Starting 5 units before
    // the right edge, a width of 100 is cut to 5. Below the canvas, the top moves to the lower
    // edge and the height becomes 0. NaN compares false with every number, so it needs its own
    // handling: that axis becomes 0 with no width, while y keeps its 20 and 10.
    const Row rows[] = {
        {{{-500, -500}, {10, 10}}, {{b.origin.x, b.origin.y}, {0, 0}}},
        {{{b.size.width - 5, 20}, {100, 10}}, {{b.size.width - 5, 20}, {5, 10}}},
        {{{30, b.size.height + 40}, {10, 10}}, {{30, b.size.height}, {10, 0}}},
        {{{NAN, 20}, {10, 10}}, {{0, 20}, {0, 10}}},
    };
    for (const Row& row : rows) {
        menu->showEditMenuForEditor_targetRect_inView(e.get(), row.asked, canvas);
        EXPECT_EQ(menu->targetRect(), row.kept);
    }
    // The menu controller is shared and the editor made here goes away with the test, so the menu
    // is closed first.
    menu->hideEditMenu();
}

}  // namespace
