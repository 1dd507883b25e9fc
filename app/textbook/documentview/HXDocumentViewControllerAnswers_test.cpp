/*
 * Checks what a live document view controller answers to its theme source, its canvas, the toolkit
 * and callers that ask by name. The fixture registers the doubles with the runtime once, and each
 * test then opens a small book through the base fixture before asking anything. Questions go in
 * both as plain C++ calls and as selectors, because both routes have to reach the same answers.
 * One owner object plays the theme source, the toolbar and the other delegates, and counts the
 * toolbar calls it gets. The fixture alone keeps that owner alive, which the last test uses to
 * show that the controller does not.
 */
#include "HXDocumentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXApplicationSettings.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXColor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

using namespace hxdocumentviewtest;

namespace {

// The calls are counted, not flagged, so a test can tell one notification from two or from none.
// The methods take effect through the selectors registered in SetUp; a method added here needs an
// entry there before the runtime can find it.
class TAnswersOwner : public OBObject {
public:
    // Lends the pointer without passing on ownership, and answers null until a test fills in a
    // theme.
    OBObject* theme() { return current.get(); }
    void hideToolbarAnimated(bool) { ++hides; }
    void updateBookmarkButton() { ++bookmarkButtons; }
    Ref<VXTheme> current;
    int hides = 0, bookmarkButtons = 0;
};

// Keeps a bare pointer, which is enough to compare identity with the controller. Its class adopts
// HXWWidgetLayout when registered, and that marks it as a widget layout at run time.
class TWidgetLayout : public OBObject {
public:
    void setDelegate(OBObject* d) { delegate = d; }
    OBObject* delegate = nullptr;
};

// An editor that takes typing, with or without a selection, and a view that may take the keyboard.
class TSelectingEditor : public OBObject {
public:
    // The body is empty because the test only needs the selector to be answered; no text is
    // checked.
    void insertText(const std::string&) {}
    OBObject* selection() const { return held.get(); }
    // Null stands for an editor without a selection. The selection test fills it halfway through
    // and changes nothing else about the editor.
    Ref<OBObject> held;
};
class TKeyboardView : public UXView {
public:
    // Agrees whatever the state, so whether the view becomes first responder depends on the code
    // that asks it to.
    bool impl_canBecome() { return true; }
};

class HXDocumentViewControllerAnswersTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        // The registry is shared by the whole process while SetUp runs for each test, so a
        // function-local static keeps the definitions to the first run.
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            // The protocol may already be there when the real widget classes are linked in, so it
            // is defined only if the lookup finds nothing.
            if (!obProtocolNamed("HXWWidgetLayout")) r.protocol("HXWWidgetLayout");
            r.def<TAnswersOwner, OBObject>("THXAnswersOwner")
                .exposed("theme", &TAnswersOwner::theme)
                .exposed("hideToolbarAnimated:", &TAnswersOwner::hideToolbarAnimated)
                .exposed("updateBookmarkButton", &TAnswersOwner::updateBookmarkButton);
            r.def<TSelectingEditor, OBObject>("THXAnswersSelectingEditor")
                .exposed("insertText:", &TSelectingEditor::insertText)
                .exposed("selection", &TSelectingEditor::selection);
            r.def<TKeyboardView, UXView>("THXAnswersKeyboardView").dispatched("canBecomeFirstResponder", &TKeyboardView::impl_canBecome);
            r.def<TWidgetLayout, OBObject>("THXAnswersWidgetLayout").adopts("HXWWidgetLayout").exposed("setDelegate:", &TWidgetLayout::setDelegate);
            return true;
        }();
        (void)once;
    }
    // Each test gets a new fixture and so a new owner, with both counters at zero. This is the
    // owning reference; clearing it ends the object.
    Ref<TAnswersOwner> owner = adopt(new TAnswersOwner());
};

}  // namespace

TEST_F(HXDocumentViewControllerAnswersTest, TheThemeColoursTheTextBackgroundAndStatusBar) {
    open({false, true, false, {{2}}, kPageSize});
    EXPECT_FALSE(vc->foregroundTextColor()) << "no theme yet";
    owner->current = VXTheme::themeWithIdentifier(kVXThemeIdentifierTambleClassicTheme);
    // A style other than zero tells the theme's answer apart from a plain zero.
    owner->current->setStatusBarStyle(1);
    // The controller is handed the source of the theme, not the theme itself, so the colours below
    // show that it asks the delegate for it.
    vc->setThemeDelegate(owner.get());
    EXPECT_EQ(vc->foregroundTextColor().get(), owner->current->contentTextColor().get());
    EXPECT_EQ(vc->backgroundColor().get(), owner->current->contentBackgroundColor().get());
    // The toolkit asks through the runtime.
    EXPECT_EQ(static_cast<UXViewController*>(vc.get())->preferredStatusBarStyle(), UXStatusBarStyle(1));
    EXPECT_EQ(vc->viewFooterHeight(), 0);
    // Asked of the class, with no controller involved: in compact height the header takes no room.
    EXPECT_EQ(HXDocumentViewController::viewHeaderHeightForCompactHeight(true), 0);
}

TEST_F(HXDocumentViewControllerAnswersTest, TheCanvasSmallerQuestions) {
    open({false, true, false, {{2}}, kPageSize});
    vc->setToolbarDelegate(owner.get());
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    // Of these three kinds only the free transform may go on outside the canvas; a tap or a long
    // press there is refused.
    struct Gesture {
        std::string_view kind;
        bool outside;
    } gestures[] = {{RVDFreeTransform, true}, {RVDShortTap, false}, {RVWPLongPress, false}};
    for (const Gesture& g : gestures)
        EXPECT_EQ(vc->allowTouchOutsideCanvasView_forGesture(nullptr, RVDGesture::makeWithKind(std::string(g.kind)).get()), g.outside)
            << g.kind;
    // A missing gesture gets the same refusal as one of the wrong kind.
    EXPECT_FALSE(vc->allowTouchOutsideCanvasView_forGesture(nullptr, nullptr));
    EXPECT_TRUE(vc->canvasViewController_enableSwipeGestureWithNumberOfTouches(nullptr, 1));
    EXPECT_FALSE(vc->canvasViewController_enableSwipeGestureWithNumberOfTouches(nullptr, 2));
    EXPECT_EQ(vc->visibleBoundsClipViewForInteractiveCanvasController(icc), vc->view());
    // Hit testing reaches at least what the canvas asked about.
    const GFRect asked{{10, 10}, {5, 5}};
    // Containment is checked instead of an exact rect, so the margin may change without breaking
    // the test, as long as the area never shrinks below what was asked.
    EXPECT_TRUE(GFRectContainsRect(vc->interactiveCanvasController_expandBoundsForHitTesting(icc, asked), asked));
    // A free transform clips the scroll view until it ends.
    vc->interactiveCanvasControllerFreeTransformWillBegin(icc);
    EXPECT_TRUE(vc->canvasScrollView()->clipsToBounds());
    vc->interactiveCanvasControllerFreeTransformDidEnd(icc);
    // The note editor hides the toolbar; a scroll's end refreshes the bookmark button.
    vc->interactiveCanvasControllerWillShowNoteEditor(icc);
    EXPECT_EQ(owner->hides, 1);
    // Opening the book and the steps above may already have refreshed the button, so the count is
    // taken here and only the single step after it matters.
    const int buttons = owner->bookmarkButtons;
    vc->interactiveCanvasControllerDidStopScrolling(icc);
    EXPECT_EQ(owner->bookmarkButtons, buttons + 1);
    // Widget layouts get the document view as their delegate; others are left alone.
    Ref<TWidgetLayout> widget = adopt(new TWidgetLayout());
    vc->interactiveCanvasController_layoutRegistered(icc, widget.get());
    EXPECT_EQ(widget->delegate, static_cast<OBObject*>(vc.get()));
    // A null layout has to pass without a crash; there is nothing to hand a delegate to.
    vc->interactiveCanvasController_layoutRegistered(icc, nullptr);
    // The document navigator is another part of the reader's, absent here: links go nowhere.
    EXPECT_FALSE(vc->documentNavigatorForInteractiveCanvasController(icc));
}

TEST_F(HXDocumentViewControllerAnswersTest, ASelectionChangeResumesEditingOnlyWhenTheEditorHoldsASelection) {
    open({false, true, false, {{2}}, kPageSize});
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    Ref<TKeyboardView> keyboard = UXView::makeWithFrame<TKeyboardView>({{0, 0}, {10, 10}});
    // A view has to be in a window before it can become first responder, so it is added before any
    // selection changes.
    window->addSubview(keyboard.get());
    icc->setTextInputResponder(keyboard.get());
    Ref<TSelectingEditor> editor = adopt(new TSelectingEditor());
    // The pushed editor has to be the one that takes typing, or the checks below would say nothing
    // about its selection; the assertion that follows makes sure of it.
    icc->editorController()->pushEditor(editor.get());
    ASSERT_EQ(icc->textInputEditor(), editor.get());

    // The engine tells the controller after every selection change; without a selection nothing resumes.
    icc->setSelection_onModel_withFlags(nullptr, nullptr, 0);
    EXPECT_FALSE(keyboard->isFirstResponder());
    editor->held = adopt(new OBObject());
    icc->setSelection_onModel_withFlags(nullptr, nullptr, 0);
    EXPECT_TRUE(keyboard->isFirstResponder()) << "the editing picks up again";
    // Gives up the keyboard first; otherwise the last check would still see the focus gained just
    // above.
    keyboard->resignFirstResponder();
    icc->endEditing();
    icc->setSelection_onModel_withFlags(nullptr, nullptr, 0);
    EXPECT_FALSE(keyboard->isFirstResponder()) << "no editor, nothing to resume";
    // Detaches the local view before the test lets go of it.
    icc->setTextInputResponder(nullptr);
}

// The computed answers and the remaining delegates.

TEST_F(HXDocumentViewControllerAnswersTest, BarHeightsFollowTheHeightClass) {
    // Only the phone on its side, 812 by 375, is compact: its toolbar is 32 high and the status
    // bar is gone. The upright phone and the larger window both get 44 and a status bar.
    struct {
        bool phone;
        GFSize window;
        double toolbar;
        bool statusBarShown;
    } rows[] = {{false, {768, 1024}, 44, true}, {true, {812, 375}, 32, false}, {true, {375, 812}, 44, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.window.width << "x" << row.window.height);
        // The device override lasts as long as this optional holds a value. It is set before the
        // book opens, so the controller is built under it, and it ends with each turn of the loop.
        std::optional<PSDeviceModelScope> phone;
        if (row.phone) phone.emplace(PSDeviceModel::phone());
        open({false, true, false, {{2}}, kPageSize}, row.window);
        // The flag for the status bar doubles as the expected height class, since in these rows
        // the bar shows exactly when the height is not compact.
        ASSERT_EQ(vc->isCompactHeight(), !row.statusBarShown);
        EXPECT_EQ(obSend<double>(vc.get(), obSel("toolbarHeight")), row.toolbar);
        EXPECT_EQ(vc->statusBarHeight(), row.statusBarShown ? UXScreen::mainScreen()->statusBarHeight() : 0);
        // The controller is torn down and dropped before the next row opens another, and while the
        // device override still holds.
        vc->teardown();
        vc = nullptr;
    }
}

TEST_F(HXDocumentViewControllerAnswersTest, TheConfigurationIsKeptUntilWhatItWasMadeForChanges) {
    open({true, true, true, {{2}}, kPageSize});
    // Selectors are matched by their exact text, so the spelling "enviroment" has to stay as the
    // configuration answers to it.
    static const OBSel layout = obSel("layout"), environment = obSel("enviroment"), view = obSel("view"),
                       fontSize = obSel("fontSize");
    OBObject* made = vc->configuration();
    ASSERT_TRUE(made) << "the reflowable configuration is registered by name";
    EXPECT_EQ(vc->configuration(), made) << "later calls answer the same one";
    // Layout 1 is the paginated presentation; the same question gives 2 once the flow is on.
    EXPECT_EQ(obSend<uint64_t>(made, layout), 1u);
    EXPECT_DOUBLE_EQ(obSend<double>(made, fontSize), HXApplicationSettings::flowFontScaleForFontSize(int64_t(vc->flowSizeScale())));
    Ref<OBObject> env = obSendBoxed(made, environment).object();
    ASSERT_TRUE(env);
    EXPECT_FALSE(obSendBoxed(env.get(), view).object()) << "no parent yet: an environment without a view";
    // A change of presentation or parent makes the next one anew: for flow under a parent.
    const Ref<OBObject> first(made);
    vc->toggleFlowPresentation();
    ASSERT_TRUE(vc->inFlowMode());
    Ref<UXViewController> parent = UXViewController::make();
    // The parent's view becomes the view of the environment, which is why the first configuration,
    // made without a parent, had none.
    parent->addChildViewController(vc.get());
    made = vc->configuration();
    ASSERT_TRUE(made);
    EXPECT_EQ(obSend<uint64_t>(made, layout), 2u);
    env = obSendBoxed(made, environment).object();
    ASSERT_TRUE(env);
    EXPECT_EQ(obSendBoxed(env.get(), view).object().get(), parent->view());
    EXPECT_EQ(vc->configuration(), made);
    // And so does a new size.
    const Ref<OBObject> kept(made);  // held, so the new one cannot take its address
    window->setFrame({{0, 0}, {1024, 768}});
    // The view is resized directly as well as the window, since no layout pass runs here to carry
    // the new size down.
    vc->view()->setFrame({{0, 0}, {1024, 768}});
    EXPECT_NE(vc->configuration(), made);
}

TEST_F(HXDocumentViewControllerAnswersTest, SmallAnswersAndDelegatesByName) {
    open({false, true, false, {{2}}, kPageSize});
    // The size is set on the book's paginated presentation and read back from the controller by
    // name.
    book->paginated->setFontSize(18);
    EXPECT_DOUBLE_EQ(obSend<double>(vc.get(), obSel("fontSize")), 18);
    EXPECT_FALSE(obSend<bool>(vc.get(), obSel("vx_isRTL")));
    EXPECT_EQ(obSend<int64_t>(vc.get(), obSel("interfaceOrientation")), 0);
    obSend<void>(vc.get(), obSel("setUserAnnotationDelegate:"), static_cast<OBObject*>(owner.get()));
    obSend<void>(vc.get(), obSel("setPinchToShowTOCGestureRecognizerDelegate:"), static_cast<OBObject*>(owner.get()));
    EXPECT_EQ(vc->userAnnotationDelegate(), owner.get());
    EXPECT_EQ(vc->pinchToShowTOCGestureRecognizerDelegate().get(), owner.get());
    // The book view's other delegates and the plain properties answer by name as well.
    for (const char* name : {"toolbarDelegate", "bookNavigationDelegate", "bookPropertiesDelegate", "themeDelegate",
                             "statusBarOwner", "revealTOCDelegate"}) {
        SCOPED_TRACE(name);
        const std::string key(name);
        // Builds the setter's name from the getter's: "toolbarDelegate" becomes
        // "setToolbarDelegate:". The colon is part of the selector, and without it the lookup
        // would name another method.
        obSend<void>(vc.get(), obSel("set" + std::string(1, char(std::toupper(key[0]))) + key.substr(1) + ":"),
                     static_cast<OBObject*>(owner.get()));
        EXPECT_EQ(obSend<OBObject*>(vc.get(), obSel(name)), owner.get());
    }
    // The book has only two pages, so 3 also shows that the value is kept as given and not
    // clamped.
    obSend<void>(vc.get(), obSel("setLastAbsolutePageIndex:"), uint64_t(3));
    EXPECT_EQ(vc->lastAbsolutePageIndex(), 3u);
    EXPECT_EQ(obSend<HXSectionController*>(vc.get(), obSel("activeSectionController")), vc->activeSectionController());
    // The resolver is the book's until the book view gives one.
    EXPECT_EQ(vc->documentLinkResolver().get(), book->root->documentLinkResolver().get());
    // A second resolver over the same root differs from the book's only in identity, which is what
    // the comparison looks at.
    Ref<HXDocumentLinkResolver> given = HXDocumentLinkResolver::makeWithDocumentRoot(book->root.get());
    obSend<void>(vc.get(), obSel("setDocumentLinkResolver:"), given.get());
    EXPECT_EQ(vc->documentLinkResolver().get(), given.get());
    EXPECT_EQ(vc->navigationUnitForChapterIndex(0), book->root->navigationModel()->navigationUnits()[0].get());
    // Dropping the fixture's reference ends the owner. The delegates must then read as null
    // instead of pointing at a dead object.
    owner = nullptr;  // assigned, not held
    EXPECT_EQ(vc->userAnnotationDelegate(), nullptr);
    EXPECT_EQ(vc->toolbarDelegate(), nullptr);
}
