/*
 * Drives the preview controller in two settings. The first fixture registers it on a small text
 * canvas and peeks at single characters, checking the preview, the haptics and what a commit
 * opens. The second opens a whole document view and checks that it sets up its own preview
 * controller and drops the previewing context on teardown.
 */
#include "HXPreviewController.h"

#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVWPTextBoxTesting.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/ui/UXFeedbackLog.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/view/UXWebView.h"

#include <gtest/gtest.h>

namespace {

// "hello world again" on the textbook's canvas in a canvas view controller, "world" a link, previewed with the
// toolkit's firm-press driver.
class HXPreviewControllerTest : public RVWPTextBoxTest<HXInteractiveCanvasController> {
protected:
    void SetUp() override {
        RVWPTextBoxTest::SetUp();
        cvc = RVWPVynCanvasViewController::make();
        cvc->setInteractiveCanvasController(icc.get());
        window = UXWindow::make({{0, 0}, {400, 400}});
        window->setRootViewController(cvc.get());
        // The window has to be visible and laid out before positions are asked for, since
        // atCharacter converts through the views.
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        preview = HXPreviewController::makeWithInteractiveCanvasController_canvasViewController_hostView(icc.get(), cvc.get(), cvc->view());
        // Host view and source view are the same view, so the points from atCharacter are already
        // in the space in which the peek expects them.
        context = cvc->registerForPreviewingWithDelegate_sourceView(preview.get(), cvc->view());
        // The log is shared between tests; clearing it makes failureHaptics count only what this
        // test causes.
        UXFeedbackLog::shared()->clear();
    }
    void TearDown() override {
        // An open preview is dismissed while its context is still registered, and the controller
        // is torn down last.
        if (context) context->dismiss();
        cvc->unregisterForPreviewingWithContext(context.get());
        window->setHidden(true);
        cvc->teardown();
        RVWPTextBoxTest::TearDown();
    }
    void link(const char* url) {
        // Start 6, length 5: "hello " takes characters 0 to 5, so the link covers "world",
        // characters 6 to 10.
        text->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context_(), OBURL::URLWithString(url)).get(), {6, 5});
        // Lays the text out again so that the canvas knows the new link before it is pressed.
        icc->layoutIfNeeded();
    }
    // The fixture's previewing context hides the base class's member of the same name, so that one
    // is reached by its qualified name.
    RVPObjectContext* context_() { return RVWPTextBoxTest::context.get(); }
    // Where a character shows in the host view.
    GFPoint atCharacter(uint64_t index) const {
        // One unit right of the caret and halfway up, so the point falls inside the character
        // instead of on the border with the one before it.
        const GFRect caret = rep->caretRectForCharIndex_caretAffinity(index, 0);
        const GFPoint unscaled = rep->convertNaturalPointToUnscaledCanvas({caret.origin.x + 1, GFRectGetMidY(caret)});
        return cvc->canvasView()->convertPoint_toView(icc->convertUnscaledToBoundsPoint(unscaled), cvc->view());
    }
    // Returns a count, so a haptic played twice for one press would be noticed.
    size_t failureHaptics() const {
        size_t n = 0;
        for (const UXFeedbackLog::Entry& e : UXFeedbackLog::shared()->entries()) n += e.kind == "notification" && e.value == 2;
        return n;
    }

    Ref<RVWPVynCanvasViewController> cvc;
    Ref<UXWindow> window;
    Ref<HXPreviewController> preview;
    Ref<UXPreviewingContext> context;
};

}  // namespace

TEST_F(HXPreviewControllerTest, AWebLinkPreviewsItsPageAndCommittingHandsTheAddressToTheApplication) {
    link("https://127.0.0.1:9/page");
    // Character 8 is the "r" of "world", well inside the link. The test looks at the kind of view
    // only, so the page need not load.
    ASSERT_TRUE(context->peekAtLocation(atCharacter(8)));
    UXViewController* shown = context->previewedViewController();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(dynamic_cast<UXWebView*>(shown->view())) << "the web page";
    EXPECT_GT(context->sourceRect().size.width, 0) << "the preview rises from the link's words";
    EXPECT_EQ(failureHaptics(), 0u);
    context->commit();
    EXPECT_EQ(icc->outsideLinksOpened(), 1) << "the application opens the address, not the book";
}

TEST_F(HXPreviewControllerTest, LinksThatCannotBePreviewedGiveTheFailureHapticAndPlainTextNothing) {
    struct Case {
        const char* url;
        uint64_t at;
        size_t haptics;
    } cases[] = {
        {"https://bazaro.orivane.com/book/1", 8, 1},  // a store page is the application's, never a preview
        {"chapter2.xhtml", 8, 1},                     // in the book, with no book view to preview the place
        {"https://127.0.0.1:9/page", 1, 0},           // "hello" is no link
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Each case starts from a fresh fixture, without the previous link or haptics. The first
        // pass tears down what the test runner set up, and the runner tears down the last.
        TearDown();
        SetUp();
        link(c.url);
        // Index 1 is the "e" of "hello"; index 8 lies in the link.
        EXPECT_FALSE(context->peekAtLocation(atCharacter(c.at)));
        EXPECT_EQ(failureHaptics(), c.haptics);
    }
}

TEST_F(HXPreviewControllerTest, CommittingANoteEditorShowsItFullScreenAndAnUnmarkedControllerDoesNothing) {
    Ref<DXNoteFullscreenEditorController> editor = DXNoteFullscreenEditorController::make();
    editor->setPreviewMode(true);
    // Committed directly, without a peek, so the editor has nothing attached and is recognized by
    // its type alone.
    preview->previewingContext_commitViewController(context.get(), editor.get());
    EXPECT_FALSE(editor->previewMode());
    EXPECT_EQ(cvc->presentedViewController(), editor.get()) << "from the canvas's own view controller";

    Ref<UXViewController> plain = UXViewController::make();
    // Nothing is attached to this controller, so the commit finds no object and opens nothing.
    preview->previewingContext_commitViewController(context.get(), plain.get());
    EXPECT_EQ(icc->outsideLinksOpened(), 0);
}

#include "app/textbook/documentview/HXDocumentViewTesting.h"

namespace {

class HXPreviewControllerInDocumentViewTest : public hxdocumentviewtest::DocumentViewTest {};

}  // namespace

TEST_F(HXPreviewControllerInDocumentViewTest, TheDocumentViewPeeksThroughItsOwnPreviewControllerUntilTornDown) {
    open();
    auto* preview = dynamic_cast<HXPreviewController*>(vc->previewController());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->delegate(), static_cast<OBObject*>(vc.get()));
    EXPECT_TRUE(preview->willPulse());
    // The host view here and the context's source view below must be the same view, or press
    // locations would be read in the wrong space.
    EXPECT_EQ(preview->hostView(), vc->view());
    ASSERT_EQ(vc->previewingContexts().size(), 1u);
    EXPECT_EQ(vc->previewingContexts()[0]->delegate(), static_cast<OBObject*>(preview));
    EXPECT_EQ(vc->previewingContexts()[0]->sourceView(), vc->view());
    // The raw pointer to the preview controller is not used after this, since teardown may release
    // it.
    vc->teardown();
    EXPECT_TRUE(vc->previewingContexts().empty());
    vc = nullptr;
}
