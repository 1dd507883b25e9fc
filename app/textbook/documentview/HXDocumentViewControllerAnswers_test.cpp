#include "HXDocumentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXColor.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

namespace {

class TAnswersOwner : public OBObject {
public:
    OBObject* theme() { return current.get(); }
    void hideToolbarAnimated(bool) { ++hides; }
    void updateBookmarkButton() { ++bookmarkButtons; }
    Ref<VXTheme> current;
    int hides = 0, bookmarkButtons = 0;
};

class TWidgetLayout : public OBObject {
public:
    void setDelegate(OBObject* d) { delegate = d; }
    OBObject* delegate = nullptr;
};

// An editor that takes typing, with or without a selection, and a view that may take the keyboard.
class TSelectingEditor : public OBObject {
public:
    void insertText(const std::string&) {}
    OBObject* selection() const { return held.get(); }
    Ref<OBObject> held;
};
class TKeyboardView : public UXView {
public:
    bool impl_canBecome() { return true; }
};

class HXDocumentViewControllerAnswersTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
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
    Ref<TAnswersOwner> owner = adopt(new TAnswersOwner());
};

}  // namespace

TEST_F(HXDocumentViewControllerAnswersTest, TheThemeColoursTheTextBackgroundAndStatusBar) {
    open({false, true, false, {{2}}, kPageSize});
    EXPECT_FALSE(vc->foregroundTextColor()) << "no theme yet";
    owner->current = VXTheme::themeWithIdentifier(kVXThemeIdentifierTambleClassicTheme);
    owner->current->setStatusBarStyle(1);
    vc->setThemeDelegate(owner.get());
    EXPECT_EQ(vc->foregroundTextColor().get(), owner->current->contentTextColor().get());
    EXPECT_EQ(vc->backgroundColor().get(), owner->current->contentBackgroundColor().get());
    // The toolkit asks through the runtime.
    EXPECT_EQ(static_cast<UXViewController*>(vc.get())->preferredStatusBarStyle(), UXStatusBarStyle(1));
    EXPECT_EQ(vc->viewFooterHeight(), 0);
    EXPECT_EQ(HXDocumentViewController::viewHeaderHeightForCompactHeight(true), 0);
}

TEST_F(HXDocumentViewControllerAnswersTest, TheCanvasSmallerQuestions) {
    open({false, true, false, {{2}}, kPageSize});
    vc->setToolbarDelegate(owner.get());
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    struct Gesture {
        std::string_view kind;
        bool outside;
    } gestures[] = {{RVDFreeTransform, true}, {RVDShortTap, false}, {RVWPLongPress, false}};
    for (const Gesture& g : gestures)
        EXPECT_EQ(vc->allowTouchOutsideCanvasView_forGesture(nullptr, RVDGesture::makeWithKind(std::string(g.kind)).get()), g.outside)
            << g.kind;
    EXPECT_FALSE(vc->allowTouchOutsideCanvasView_forGesture(nullptr, nullptr));
    EXPECT_TRUE(vc->canvasViewController_enableSwipeGestureWithNumberOfTouches(nullptr, 1));
    EXPECT_FALSE(vc->canvasViewController_enableSwipeGestureWithNumberOfTouches(nullptr, 2));
    EXPECT_EQ(vc->visibleBoundsClipViewForInteractiveCanvasController(icc), vc->view());
    // Hit testing reaches at least what the canvas asked about.
    const GFRect asked{{10, 10}, {5, 5}};
    EXPECT_TRUE(GFRectContainsRect(vc->interactiveCanvasController_expandBoundsForHitTesting(icc, asked), asked));
    // A free transform clips the scroll view until it ends.
    vc->interactiveCanvasControllerFreeTransformWillBegin(icc);
    EXPECT_TRUE(vc->canvasScrollView()->clipsToBounds());
    vc->interactiveCanvasControllerFreeTransformDidEnd(icc);
    // The note editor hides the toolbar; a scroll's end refreshes the bookmark button.
    vc->interactiveCanvasControllerWillShowNoteEditor(icc);
    EXPECT_EQ(owner->hides, 1);
    const int buttons = owner->bookmarkButtons;
    vc->interactiveCanvasControllerDidStopScrolling(icc);
    EXPECT_EQ(owner->bookmarkButtons, buttons + 1);
    // Widget layouts get the document view as their delegate; others are left alone.
    Ref<TWidgetLayout> widget = adopt(new TWidgetLayout());
    vc->interactiveCanvasController_layoutRegistered(icc, widget.get());
    EXPECT_EQ(widget->delegate, static_cast<OBObject*>(vc.get()));
    vc->interactiveCanvasController_layoutRegistered(icc, nullptr);
    // The document navigator is another part of the reader's, absent here: links go nowhere.
    EXPECT_FALSE(vc->documentNavigatorForInteractiveCanvasController(icc));
}

TEST_F(HXDocumentViewControllerAnswersTest, ASelectionChangeResumesEditingOnlyWhenTheEditorHoldsASelection) {
    open({false, true, false, {{2}}, kPageSize});
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    Ref<TKeyboardView> keyboard = UXView::makeWithFrame<TKeyboardView>({{0, 0}, {10, 10}});
    window->addSubview(keyboard.get());
    icc->setTextInputResponder(keyboard.get());
    Ref<TSelectingEditor> editor = adopt(new TSelectingEditor());
    icc->editorController()->pushEditor(editor.get());
    ASSERT_EQ(icc->textInputEditor(), editor.get());

    // The engine tells the controller after every selection change; without a selection nothing resumes.
    icc->setSelection_onModel_withFlags(nullptr, nullptr, 0);
    EXPECT_FALSE(keyboard->isFirstResponder());
    editor->held = adopt(new OBObject());
    icc->setSelection_onModel_withFlags(nullptr, nullptr, 0);
    EXPECT_TRUE(keyboard->isFirstResponder()) << "the editing picks up again";
    keyboard->resignFirstResponder();
    icc->endEditing();
    icc->setSelection_onModel_withFlags(nullptr, nullptr, 0);
    EXPECT_FALSE(keyboard->isFirstResponder()) << "no editor, nothing to resume";
    icc->setTextInputResponder(nullptr);
}
