/*
 * Drives the document view controller through loading, unloading, reloading and teardown, and
 * checks its undo manager, its choice of classes and its toolbar items. The fixture has already
 * loaded a document in a visible window, so a test starts from a loaded controller; tests that
 * need their own document or subclass make a second controller. The helper classes are found by
 * name at run time, so registerOnce has to run before a test uses them.
 */
#include "RVADocumentViewController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVAAppTesting.h"
#include "platform/frameworks/rvreading/app/RVDTextInputResponder.h"
#include "platform/frameworks/rvreading/app/RWACanvasViewController.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXResponder+OBUndoManager.h"

namespace {

using R = OBValidationRow;

// Counts the load and close messages that reach a document's root, then passes them on to the base
// class. The counters are static because the root is made from its class name and the test holds
// no instance; they outlive a test, so a test that reads them sets them to zero first.
class TRoot : public RVADocumentRoot {
public:
    static Ref<TRoot> make() { return adopt(new TRoot()); }
    void impl_documentDidLoad() {
        ++loads;
        obSendSuper<void>(this, obClassOf<RVADocumentRoot>(), OB_SEL("documentDidLoad"));
    }
    void impl_willClose() {
        ++closes;
        obSendSuper<void>(this, obClassOf<RVADocumentRoot>(), OB_SEL("willClose"));
    }
    static inline int loads = 0, closes = 0;
};

class TDocument : public RWADocument {
public:
    static Ref<TDocument> make() { return makeDocument<TDocument>(); }
    // Has to match the name that registerOnce gives TRoot, or the counters stay at zero.
    std::string impl_rootClass() { return "TDVCRoot"; }
};

// Names classes that are not what the base needs.
class TMisnamingController : public RVADocumentViewController {
public:
    static Ref<TMisnamingController> make(RWADocument* d) { return makeDocumentViewController<TMisnamingController>(d); }
    std::string impl_icc() { return "RVDCanvasSelection"; }
    std::string impl_cvc() { return "NoSuchController"; }

protected:
    friend class UXViewController;
    TMisnamingController() = default;
};

// A target for an undo step, with the one-argument method that such a step sends.
class TEdit : public OBObject {
public:
    void revert(OBObject*) { ++reverted; }
    int reverted = 0;
};

void registerOnce() {
    // The initializer of a static runs on the first call alone, so tests can call this in any
    // order and each class is still registered once.
    static bool once = [] {
        auto& r = OBRegistry::shared();
        r.def<TRoot, RVADocumentRoot>("TDVCRoot")
            .dispatched("documentDidLoad", &TRoot::impl_documentDidLoad)
            .dispatched("willClose", &TRoot::impl_willClose);
        r.def<TDocument, RWADocument>("TDVCDocument").dispatched("documentRootClass", &TDocument::impl_rootClass);
        // The base asks for its class names by selector, so it is these strings that make the
        // overrides take effect; the C++ names impl_icc and impl_cvc play no part.
        r.def<TMisnamingController, RVADocumentViewController>("TMisnamingController")
            .factory({})
            .dispatched("interactiveCanvasControllerClassName", &TMisnamingController::impl_icc)
            .dispatched("canvasViewControllerClassName", &TMisnamingController::impl_cvc);
        r.def<TEdit, OBObject>("TDVCEdit").exposed("revert:", &TEdit::revert);
        return true;
    }();
    (void)once;
}

class RVADocumentViewControllerTest : public RVAAppTest {};

TEST_F(RVADocumentViewControllerTest, LoadingPutsTheCanvasInTheContentFrameAndUnloadingTakesItDown) {
    ASSERT_TRUE(vc->isDocumentLoaded());
    ASSERT_NE(icc(), nullptr);
    auto* cvc = dynamic_cast<RWACanvasViewController*>(vc->canvasViewController());
    ASSERT_NE(cvc, nullptr);
    EXPECT_EQ(icc()->layerHost(), cvc);
    EXPECT_EQ(icc()->delegate(), vc.get());
    EXPECT_EQ(cvc->view()->superview(), vc->view());
    EXPECT_EQ(cvc->view()->frame(), vc->contentFrame());
    EXPECT_EQ(vc->canvasScrollView(), icc()->scrollView());
    EXPECT_EQ(vc->canvasScrollView()->superview(), cvc->view());
    ASSERT_NE(rep, nullptr);  // the text is on the canvas

    // The keyboard's responder answers to the canvas view.
    auto* responder = dynamic_cast<RVDTextInputResponder*>(icc()->textInputResponder());
    ASSERT_NE(responder, nullptr);
    EXPECT_EQ(responder->nextResponder(), icc()->canvasView());

    vc->loadDocument();  // once
    EXPECT_EQ(vc->canvasViewController(), cvc);

    // Unloading drops the controller's own reference. This one keeps the old canvas controller
    // alive to be looked at, and keeps its address from being reused, on which the last comparison
    // of the test relies.
    Ref<RVDVynCanvasViewController> keptCvc(cvc);
    vc->unloadDocument();
    EXPECT_FALSE(vc->isDocumentLoaded());
    EXPECT_EQ(vc->interactiveCanvasController(), nullptr);
    EXPECT_TRUE(keptCvc->isTornDown());
    EXPECT_EQ(keptCvc->viewIfLoaded()->superview(), nullptr);
    EXPECT_EQ(keptCvc->parentViewController(), nullptr);

    vc->loadDocument();  // again, afresh
    EXPECT_TRUE(vc->isDocumentLoaded());
    EXPECT_NE(vc->canvasViewController(), keptCvc.get());
}

TEST_F(RVADocumentViewControllerTest, TheRootHearsLoadAndCloseOnceAndTheDocumentsEditsUndoThere) {
    registerOnce();
    TRoot::loads = TRoot::closes = 0;
    Ref<TDocument> doc = TDocument::make();
    Ref<RVADocumentViewController> other = RVADocumentViewController::makeWithDocument(doc.get());
    Ref<UXWindow> second = makeVisibleWindow({200, 200});
    second->setRootViewController(other.get());
    other->loadDocument();
    other->unloadDocument();
    // The view controller calls the document's load() on both loads, yet the root hears one,
    // because unloading does not close the document.
    other->loadDocument();
    EXPECT_EQ(TRoot::loads, 1);

    // A view of the canvas answers the document's undo manager, not its window's.
    OBUndoManager* um = UXResponderUndoManager(other->interactiveCanvasController()->canvasView());
    ASSERT_EQ(um, other->documentUndoManager());
    EXPECT_NE(um, UXResponderUndoManager(second.get()));
    Ref<TEdit> edit = adopt(new TEdit());
    um->registerUndoWithTarget_selector_object(edit.get(), obSel("revert:"), nullptr);
    // Shows that the step was there, so that the false after unloading means it was removed.
    EXPECT_TRUE(um->canUndo());
    other->unloadDocument();  // the steps go with the canvas they edited
    EXPECT_FALSE(um->canUndo());

    // The document is already unloaded, so the first teardown only closes it; the second returns
    // at once, and the root counts one close.
    other->teardown();
    other->teardown();
    EXPECT_EQ(TRoot::closes, 1);
    other->loadDocument();  // a torn-down controller stays down
    EXPECT_FALSE(other->isDocumentLoaded());
    second->setHidden(true);
}

TEST_F(RVADocumentViewControllerTest, ClassesOfTheWrongKindAreReportedAndTheBaseOnesUsed) {
    registerOnce();
    // The temporary reference ends with this statement; from then on the controller's own
    // reference keeps the document alive.
    Ref<TMisnamingController> bad = TMisnamingController::make(RWADocument::make().get());
    OBAssertionCapture capture;
    // Needs no window: the classes are chosen at load, and the canvas waits until a view is
    // loaded.
    bad->loadDocument();
    // An unregistered name is reported in the same words as a class of the wrong kind, so both
    // messages have one form.
    EXPECT_TRUE(capture.contains("RVDCanvasSelection is not a kind of RVAInteractiveCanvasController"));
    EXPECT_TRUE(capture.contains("NoSuchController is not a kind of RVDVynCanvasViewController"));
    EXPECT_NE(bad->interactiveCanvasController(), nullptr);
    EXPECT_NE(dynamic_cast<RWACanvasViewController*>(bad->canvasViewController()), nullptr);
    bad->teardown();
}

TEST_F(RVADocumentViewControllerTest, AnswersItsValidationRowsAndToolbarItemsActThroughTheChain) {
    // Method rows give the result's type code and then those of the arguments: v for none, B for
    // bool, q for a 64-bit integer, @ for an object and : for a selector. An empty list means that
    // no row failed.
    EXPECT_EQ(obValidationFailures({
                  {R::KindOf, "RVADocumentViewController", "RVAViewController"},
                  {R::Method, "RVADocumentViewController", "allowEditMenuToAppear", "B"},
                  {R::Method, "RVADocumentViewController", "coachingTipsButton", "@"},
                  {R::Method, "RVADocumentViewController", "setDocumentMode:animated:", "v", {"q", "B"}},
                  {R::Method, "RVADocumentViewController", "sharingButton", "@"},
                  {R::Method, "RVAViewController", "toolbarButtonItemForCoachingTipsWithTarget:action:", "@", {"@", ":"}},
              }),
              std::vector<std::string>{});
    EXPECT_TRUE(vc->allowEditMenuToAppear());
    ASSERT_NE(vc->coachingTipsButton(), nullptr);
    EXPECT_EQ(vc->coachingTipsButton(), vc->coachingTipsButton());
    EXPECT_EQ(vc->coachingTipsButton()->action(), obSel("showCoachingTips:"));
    EXPECT_EQ(vc->coachingTipsButton()->target(), nullptr);
    EXPECT_EQ(vc->sharingButton()->action(), obSel("shareDocument:"));
    vc->setDocumentMode_animated(2, false);
    // Read at both ends, since the view controller stores no mode of its own and asks the canvas
    // controller.
    EXPECT_EQ(vc->documentMode(), 2);
    EXPECT_EQ(icc()->documentMode(), 2);
}

}  // namespace
