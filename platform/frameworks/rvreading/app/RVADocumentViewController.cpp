/*
 * Loads one document into a canvas controller and a canvas view controller, and takes both down
 * again. The overridable methods send their selector through the runtime, so a method registered
 * by a subclass runs in place of the impl_ one here. While _loaded is set, _icc and _cvc both
 * exist; loading and unloading can alternate until _tornDown ends that for good. The canvas enters
 * the view at load or in viewDidLoad, whichever comes later.
 */
#include "RVADocumentViewController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVAUndoManager.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkGestureRecognizer.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RWACanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/persistence/RWADocument.h"
#include "platform/ui/UXBarButtonItem.h"

OB_REGISTERS(RVADocumentViewController);

namespace {

// An instance of the named class when it is a kind of T, else the report and none.
template <class T>
Ref<T> makeNamed(const std::string& name, const char* method) {
    OBClass* cls = OBRegistry::shared().classNamed(name);
    // The kind is checked before anything is made, so a class of the wrong kind is not
    // instantiated. An unknown name gives a null cls and ends in the same report.
    Ref<T> made = cls && cls->isSubclassOf(obClassOf<T>()) ? obCast<T>(cls->makeInstance()) : nullptr;
    if (!made) OB_REPORT(method, "%s is not a kind of %s", name.c_str(), obClassName(obClassOf<T>()).c_str());
    return made;
}

}  // namespace

RVADocumentViewController::RVADocumentViewController() : _undo(RVAUndoManager::make()) {}

RVADocumentViewController::~RVADocumentViewController() {
    // Subclasses and the controller tree are gone by now: only the canvas is taken down.
    if (_loaded) {
        _undo->removeAllActions();
        _cvc->teardown();
        obSend<void>(_icc.get(), OB_SEL("teardown"));  // through the runtime: what is laid over the controller hears it
    }
    // Covers an owner that never called teardown, also when the document was never loaded. After a
    // teardown the document is already closed and is left alone.
    if (_document && !_tornDown) _document->close();
}

RVADocumentRoot* RVADocumentViewController::documentRoot() const { return _document ? _document->documentRoot().get() : nullptr; }

RVDScrollView* RVADocumentViewController::canvasScrollView() const { return _icc ? _icc->scrollView() : nullptr; }

void RVADocumentViewController::loadDocument() {
    static const OBSel sel = obSel("loadDocument");
    obSend<void>(this, sel);
}

void RVADocumentViewController::impl_loadDocument() {
    static const char* method = "-[RVADocumentViewController loadDocument]";
    // A second load would replace a canvas that is still in the view. Unloading clears _loaded and
    // so allows another load; teardown does not.
    if (_loaded || _tornDown || !_document) return;
    _document->load();
    _icc = makeNamed<RVAInteractiveCanvasController>(interactiveCanvasControllerClassName(), method);
    // A bad class name costs only the subclass's choice: the default is made and loading goes on.
    if (!_icc) _icc = RVWPInteractiveCanvasController::make();
    _icc->setDelegate(this);
    _cvc = makeNamed<RVDVynCanvasViewController>(canvasViewControllerClassName(), method);
    if (!_cvc) _cvc = RWACanvasViewController::make();
    _cvc->setInteractiveCanvasController(_icc.get());
    addChildViewController(_cvc.get());
    // Set before installCanvas sends contentFrame, so an override of that method already sees the
    // document as loaded.
    _loaded = true;
    // Without a view yet the canvas waits: impl_viewDidLoad finds _loaded set and installs it
    // then.
    if (isViewLoaded()) installCanvas();
    // Completes what addChildViewController began, once the canvas is in place. takeDownCanvas
    // goes the other way, with the willMove call first and the removal after it.
    _cvc->didMoveToParentViewController(this);
}

void RVADocumentViewController::installCanvas() {
    UXView* canvas = _cvc->view();
    canvas->setFrame(contentFrame());
    view()->addSubview(canvas);
}

void RVADocumentViewController::unloadDocument() {
    static const OBSel sel = obSel("unloadDocument");
    obSend<void>(this, sel);
}

void RVADocumentViewController::impl_unloadDocument() {
    if (_loaded) takeDownCanvas();
}

// The steps the document's objects registered point into objects going away here.
void RVADocumentViewController::takeDownCanvas() {
    // Cleared first, so that a layout pass or a second unload arriving during the steps below does
    // not touch a canvas that is half taken down.
    _loaded = false;
    _undo->removeAllActions();
    _cvc->willMoveToParentViewController(nullptr);
    _cvc->teardown();
    // A canvas whose view was never loaded has nothing to remove, and asking through viewIfLoaded
    // does not make one.
    if (UXView* canvas = _cvc->viewIfLoaded()) canvas->removeFromSuperview();
    _cvc->removeFromParentViewController();
    _icc->teardown();
    // Dropped last, since the steps above still call both. From here the accessors answer null,
    // and the next load makes new ones.
    _cvc = nullptr;
    _icc = nullptr;
}

void RVADocumentViewController::teardown() {
    static const OBSel sel = obSel("teardown");
    obSend<void>(this, sel);
}

void RVADocumentViewController::impl_teardown() {
    if (_tornDown) return;
    // The canvas comes down while its document is still open. Only then is _tornDown set, which
    // keeps a later load, a second teardown and the destructor away from the closed document.
    unloadDocument();
    _tornDown = true;
    if (_document) _document->close();
}

GFRect RVADocumentViewController::contentFrame() {
    static const OBSel sel = obSel("contentFrame");
    return obSend<GFRect>(this, sel);
}

// Asked before the view is loaded, this answers the zero rectangle and does not make the view
// load.
GFRect RVADocumentViewController::impl_contentFrame() { return isViewLoaded() ? view()->bounds() : GFRectZero; }

std::string RVADocumentViewController::interactiveCanvasControllerClassName() {
    static const OBSel sel = obSel("interactiveCanvasControllerClassName");
    return obSend<std::string>(this, sel);
}

std::string RVADocumentViewController::canvasViewControllerClassName() {
    static const OBSel sel = obSel("canvasViewControllerClassName");
    return obSend<std::string>(this, sel);
}

bool RVADocumentViewController::allowEditMenuToAppear() {
    static const OBSel sel = obSel("allowEditMenuToAppear");
    return obSend<bool>(this, sel);
}

UXBarButtonItem* RVADocumentViewController::coachingTipsButton() {
    // Made on first use and then kept, so later calls answer the same item, also after the
    // document was unloaded and loaded again.
    if (!_coachingTips) _coachingTips = toolbarButtonItemForCoachingTipsWithTarget_action(nullptr, obSel("showCoachingTips:"));
    return _coachingTips.get();
}

UXBarButtonItem* RVADocumentViewController::sharingButton() {
    if (!_sharing)
        _sharing = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemAction, nullptr,
                                                                              obSel("shareDocument:"));
    return _sharing.get();
}

void RVADocumentViewController::setDocumentMode_animated(int64_t mode, bool animated) {
    // The mode lives in the canvas controller. Set before loading it is dropped, not remembered,
    // and nothing here carries it over to the controller that a reload makes.
    if (_icc) _icc->setDocumentMode_animated(mode, animated);
}

int64_t RVADocumentViewController::documentMode() const { return _icc ? _icc->documentMode() : 0; }

// Responders inside the canvas find this one on their way up the chain before the window's, so
// their edits register with the document.
OBUndoManager* RVADocumentViewController::impl_undoManager() { return _undo.get(); }

void RVADocumentViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<RVAViewController>(), OB_SEL("viewDidLoad"));
    // The document was loaded before the view existed, so the load left this step to be done now.
    if (_loaded) installCanvas();
}

void RVADocumentViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<RVAViewController>(), OB_SEL("viewDidLayoutSubviews"));
    // contentFrame is sent again at each layout, so the canvas follows a change of the bounds or
    // of an override's answer.
    if (_loaded && _cvc->isViewLoaded()) _cvc->view()->setFrame(contentFrame());
}

// The dispatched names must match the strings that the wrappers above send, letter for letter and
// colons included, or a send does not reach its impl_ method.
void RVADocumentViewController::obRegister(OBRegistry& r) {
    r.def<RVADocumentViewController, RVAViewController>("RVADocumentViewController")
        .factory({})
        .exposed("document", &RVADocumentViewController::document)
        .exposed("documentRoot", &RVADocumentViewController::documentRoot)
        .exposed("interactiveCanvasController", &RVADocumentViewController::interactiveCanvasController)
        .exposed("canvasViewController", &RVADocumentViewController::canvasViewController)
        .exposed("canvasScrollView", &RVADocumentViewController::canvasScrollView)
        .exposed("isDocumentLoaded", &RVADocumentViewController::isDocumentLoaded)
        .exposed("coachingTipsButton", &RVADocumentViewController::coachingTipsButton)
        .exposed("sharingButton", &RVADocumentViewController::sharingButton)
        .exposed("setDocumentMode:animated:", &RVADocumentViewController::setDocumentMode_animated)
        .exposed("documentMode", &RVADocumentViewController::documentMode)
        .dispatched("loadDocument", &RVADocumentViewController::impl_loadDocument)
        .dispatched("unloadDocument", &RVADocumentViewController::impl_unloadDocument)
        .dispatched("teardown", &RVADocumentViewController::impl_teardown)
        .dispatched("contentFrame", &RVADocumentViewController::impl_contentFrame)
        .dispatched("interactiveCanvasControllerClassName", &RVADocumentViewController::impl_iccClassName)
        .dispatched("canvasViewControllerClassName", &RVADocumentViewController::impl_cvcClassName)
        .dispatched("allowEditMenuToAppear", &RVADocumentViewController::impl_allowEditMenuToAppear)
        .dispatched("undoManager", &RVADocumentViewController::impl_undoManager)
        .dispatched("viewDidLoad", &RVADocumentViewController::impl_viewDidLoad)
        .dispatched("viewDidLayoutSubviews", &RVADocumentViewController::impl_viewDidLayoutSubviews);
}
