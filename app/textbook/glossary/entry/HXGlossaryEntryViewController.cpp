/*
 * Shows one glossary entry at a time on a canvas inside a scroll view. A load fetches the entry's
 * info, puts it on the canvas, then runs layout and sizing as separate operations on the main
 * queue, and finishLoad calls the completions. An unload that arrives during a load only sets
 * mLoadCancelled, and the next step of the load does the unloading. An entry has to be unloaded
 * before a different one is loaded and before the controller is destroyed. mLoading,
 * mLoadCancelled and mEntry carry this state between the steps.
 */
#include "app/textbook/glossary/entry/HXGlossaryEntryViewController.h"

#include "app/textbook/documentview/HXPreviewController.h"
#include "app/textbook/glossary/HXGlossaryController.h"
#include "app/textbook/glossary/HXGlossaryEntryInfo.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/entry/HXGlossaryInteractiveCanvasController.h"
#include "app/textbook/glossary/entry/HXGlossaryVynCanvasViewController.h"
#include "app/textbook/glossary/layout/HXGlossaryDimensions.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryLayout.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryLayoutStyleProvider.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/canvas/RVDInteractiveCanvasController+HXCanvasUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXPreviewingContext.h"

#include <cmath>

OB_REGISTERS(HXGlossaryEntryViewController);

namespace {
constexpr const char* kReloadMessage = "Must unload a glossary entry before re-loading.";
// NaN, infinite, negative and zero lengths all become 0, so callers need only test for more than
// 0.
double usable(double value) { return std::isfinite(value) && value > 0 ? value : 0; }
Ref<UXColor> definitionBackgroundColor() {
    Ref<RVUColor> colour = HXGlossaryDimensions::definitionBackgroundColor();
    return colour ? colour->UXColor() : UXColor::whiteColor();
}
}  // namespace

// Each side is judged alone: a width of NaN with a height of 480 gives 0 by 480.
GFSize HXGlossaryEntryViewController::usableSize(GFSize size) { return {usable(size.width), usable(size.height)}; }

Ref<HXGlossaryEntryViewController> HXGlossaryEntryViewController::makeWithDocumentRoot_bookNavigator(RVADocumentRoot* root,
                                                                                                    OBObject* navigator) {
    Ref<HXGlossaryEntryViewController> c = makeController<HXGlossaryEntryViewController>();
    c->initWithDocumentRoot_bookNavigator(root, navigator);
    return c;
}

// The document root is held strongly, the navigator only weakly. If the canvas cannot be created,
// mICC and mCVC stay null, which is why the other methods test them before use.
void HXGlossaryEntryViewController::initWithDocumentRoot_bookNavigator(RVADocumentRoot* root, OBObject* navigator) {
    _documentRoot = Ref<RVADocumentRoot>(root);
    mBookNavigator = Weak<OBObject>(navigator);
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    if (!HXCanvasCreateWithClass(this, &icc, &cvc, obClassOf<HXGlossaryInteractiveCanvasController>(),
                                 obClassOf<HXGlossaryVynCanvasViewController>()))
        return;
    mICC = obCast<HXGlossaryInteractiveCanvasController>(icc);
    mCVC = obCast<HXGlossaryVynCanvasViewController>(cvc);
    mCVC->view();  // loads it: the recognizers go on the canvas view
    // The order matters: the normal gestures are all turned off first, then the immediate single
    // tap alone is turned on again.
    hxDisableNormalGestures(mICC.get());
    hxEnableGestureKinds(mICC.get(), {std::string(RVWPImmediateSingleTap)});
    mICC->setAllowsPinchZoom(false);
}

// An entry that is still shown is reported, but the cleanup goes on regardless. A load under way
// holds only a weak reference to the controller, so its remaining steps find nothing to run on.
HXGlossaryEntryViewController::~HXGlossaryEntryViewController() {
    if (entry())
        RVU_ASSERT_FAILURE("-[HXGlossaryEntryViewController dealloc]", "Unload Entry should be called before dealloc.");
    // No callback: none may be handed a controller being destroyed.
    unloadEntryOnComplete({});
    // The registration made in impl_loadView is undone while the preview controller, its delegate,
    // still exists.
    if (mPreviewingContext) unregisterForPreviewingWithContext(mPreviewingContext.get());
    mPreviewingContext = nullptr;
    mPreviewController = nullptr;
    // After a finished load the scroll view's delegate is mICC, so the link is cut before mICC is
    // torn down.
    if (mScrollView) mScrollView->setDelegate(nullptr);
    if (mICC) mICC->teardown();
    if (mCVC) mCVC->teardown();
}

HXGlossaryController* HXGlossaryEntryViewController::glossaryController() const { return mGlossaryController.lock().get(); }
void HXGlossaryEntryViewController::setGlossaryController(HXGlossaryController* controller) {
    mGlossaryController = Weak<HXGlossaryController>(controller);
}
// The entry is held weakly: this turns null once the entry is freed, even while mInfo still holds
// the info on display. The pointer returned does not keep the entry alive.
HXModelGlossaryEntry* HXGlossaryEntryViewController::entry() const { return mEntry.lock().get(); }

// The root given at creation wins. Without one, the root is reached through the shown entry's
// glossary, so the answer can be null when nothing is shown.
RVADocumentRoot* HXGlossaryEntryViewController::documentRoot() const {
    if (_documentRoot) return _documentRoot.get();
    HXModelGlossaryEntry* shown = entry();
    Ref<HXModelGlossary> glossary = shown ? shown->glossary() : nullptr;
    return glossary ? glossary->documentRoot().get() : nullptr;
}

// The handler is kept by the canvas controller alone, and
// followModelLinkForPreviewController_modelLink reads it back from there.
void HXGlossaryEntryViewController::setLinkHandler(OBObject* handler) {
    if (mICC) mICC->setLinkHandler(handler);
}

// mICC and mCVC stay set, so the destructor tears both down a second time.
void HXGlossaryEntryViewController::teardown() {
    mBookNavigator = nullptr;
    if (mICC) mICC->teardown();
    if (mCVC) mCVC->teardown();
}

// The view: the canvas controller's own scroll view (the engine's class) fills it, the canvas view inside.
void HXGlossaryEntryViewController::impl_loadView() {
    // The superclass makes the root view, so this has to come before view() is used.
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("loadView"));
    UXView* root = view();
    if (!mICC || !mCVC) return;
    const GFSize size = root->bounds().size;
    mScrollView = Ref<RVKScrollView>(mICC->scrollView());
    // The scroll view comes from the canvas controller and may already sit in another view, so it
    // is taken out before it gets its new frame and parent.
    mScrollView->removeFromSuperview();
    mScrollView->setFrame({{0, 0}, size});
    mScrollView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    mScrollView->setBackgroundColor(definitionBackgroundColor().get());
    mScrollView->setDecelerationRate(UXScrollViewDecelerationRateFast);
    root->addSubview(mScrollView.get());
    RVDCanvasView* canvas = mICC->canvasView();
    // The canvas does not stretch with the scroll view. Its size follows the laid-out content, set
    // in p_didLayoutOnComplete.
    canvas->setAutoresizingMask(0);
    canvas->setBackgroundColor(definitionBackgroundColor().get());
    if (canvas->superview() != mScrollView.get()) mScrollView->addSubview(canvas);
    canvas->setFrame({{0, 0}, size});
    mPreviewController = HXPreviewController::makeWithInteractiveCanvasController_canvasViewController_hostView(mICC.get(), mCVC.get(), root);
    mPreviewController->setDelegate(this);
    mPreviewController->setWillPulse(true);
    // The context is kept because the destructor needs it to unregister.
    mPreviewingContext = registerForPreviewingWithDelegate_sourceView(mPreviewController.get(), root);
}

// This and the three methods below pass each appearance stage on to the canvas view controller,
// after the superclass has had its turn.
void HXGlossaryEntryViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
    if (mCVC) mCVC->viewWillAppear(animated);
}
void HXGlossaryEntryViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidAppear:"), animated);
    if (mCVC) mCVC->viewDidAppear(animated);
}
void HXGlossaryEntryViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    if (mCVC) mCVC->viewWillDisappear(animated);
}
void HXGlossaryEntryViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidDisappear:"), animated);
    if (mCVC) mCVC->viewDidDisappear(animated);
}

// Loading.

void HXGlossaryEntryViewController::loadEntry_withLayoutStyleProvider_onComplete(HXModelGlossaryEntry* newEntry, OBObject* provider,
                                                                                Completion completion) {
    HXModelGlossaryEntry* shown = entry();
    // Asking again for the entry already shown starts no second load: the completion runs at once
    // if the load is over, or joins mWaitingCompletions if it is not.
    if (newEntry && shown == newEntry) {
        // Still on its way: this caller hears when it is there, not before.
        if (mLoading) mWaitingCompletions.push_back(std::move(completion));
        else if (completion) completion(this);
        return;
    }
    // Any other request while an entry is shown, a null one included, is reported and dropped. The
    // shown entry stays and the completion is not called.
    if (shown) {
        RVU_ASSERT_FAILURE("-[HXGlossaryEntryViewController loadEntry:withLayoutStyleProvider:onComplete:]", kReloadMessage);
        return;
    }
    if (!newEntry || !mICC) return;
    // The flag and the entry are set before the info is asked for, so that an unload in between is
    // seen as a cancellation and a repeated request is recognized as the same entry.
    mLoading = true;
    mEntry = Weak<HXModelGlossaryEntry>(newEntry);
    mICC->setDelegate(this);
    // Neither the controller nor the provider is kept alive by the wait. If the controller has
    // gone when the info arrives, the result is dropped. If only the provider has gone, the load
    // goes on with a null provider.
    Weak<HXGlossaryEntryViewController> weak(this);
    Weak<OBObject> weakProvider(provider);
    newEntry->loadInfoOnComplete([weak, weakProvider, completion](HXModelGlossaryEntry*, HXGlossaryEntryInfo* info) {
        if (Ref<HXGlossaryEntryViewController> self = weak.lock())
            self->p_setupCanvasForInfo_withLayoutStyleProvider_onComplete(info, weakProvider.lock().get(), completion);
    });
}

// Runs one step of the load as its own operation on the main queue, so other work, an unload among
// it, can come between steps. Each step therefore checks mLoadCancelled again. If the controller
// is freed meanwhile, the chain ends there and the completion is not called.
void HXGlossaryEntryViewController::enqueue(void (HXGlossaryEntryViewController::*step)(const Completion&), Completion completion) {
    Weak<HXGlossaryEntryViewController> weak(this);
    OBOperationQueue::mainQueue()->addOperationWithBlock([weak, step, completion] {
        if (Ref<HXGlossaryEntryViewController> self = weak.lock()) (self.get()->*step)(completion);
    });
}

void HXGlossaryEntryViewController::p_setupCanvasForInfo_withLayoutStyleProvider_onComplete(HXGlossaryEntryInfo* info, OBObject* provider,
                                                                                           const Completion& completion) {
    if (mLoadCancelled || !info) {
        // An info that could not be made ends the load as an unload does.
        p_unloadEntry();
        finishLoad(completion);
        return;
    }
    if (info->entry().get() != entry())
        RVU_ASSERT_FAILURE("-[HXGlossaryEntryViewController p_setupCanvasForInfo:withLayoutStyleProvider:onComplete:]", kReloadMessage);
    // The offset left from scrolling the previous entry would otherwise carry over to this one.
    if (mScrollView) mScrollView->setContentOffset({0, 0});
    mInfo = Ref<HXGlossaryEntryInfo>(info);
    mICC->setInfosToDisplay({Ref<RVDInfo>(info)});
    applyViewScale(provider);
    mICC->recreateAllLayoutsAndReps();
    // The layout is made by a pass over the new info; the provider then decides its children.
    if (auto* layout = dynamic_cast<HXGlossaryEntryLayout*>(mICC->validatedLayoutForInfo(info))) layout->setLayoutStyleProvider(provider);
    enqueue(&HXGlossaryEntryViewController::p_layoutOnComplete, completion);
}

// The canvas shows the provider's content at the view's width: anything but 1 is reported and left as it is.
void HXGlossaryEntryViewController::applyViewScale(OBObject* provider) {
    // A provider width of 320 in a view 320 wide gives a scale of 1. In a view 640 wide it gives
    // 2, which is set on the canvas and reported. Without a provider, or with either width
    // unusable, the scale works out as 0: the canvas keeps the scale it had, and that is reported
    // too.
    auto* style = dynamic_cast<HXGlossaryEntryLayoutStyleProvider*>(provider);
    const double content = style ? usable(style->glossaryEntryLayoutContentSize().width) : 0;
    const double width = usable(view()->bounds().size.width);
    const double scale = content > 0 ? width / content : 0;
    if (scale > 0) mICC->setViewScale(GFFloat(scale));
    if (std::fabs(mICC->viewScale() - 1) > 1e-9 || !(scale > 0))
        RVU_ASSERT_FAILURE("-[HXGlossaryEntryViewController p_setupCanvasForInfo:withLayoutStyleProvider:onComplete:]",
                           "Expected glossary canvas viewScale to be 1.");
}

// Null until an info is on the canvas and has a layout. p_didLayoutOnComplete then leaves the
// sizes alone but still finishes the load.
RVDLayout* HXGlossaryEntryViewController::infoLayout() const { return mInfo && mICC ? mICC->layoutForInfo(mInfo.get()) : nullptr; }

// A cancelled load skips the layout but still queues the next step, because that step does the
// unloading and calls the completions.
void HXGlossaryEntryViewController::p_layoutOnComplete(const Completion& completion) {
    if (!mLoadCancelled && mICC) {
        HXGlossaryController* glossary = glossaryController();
        Ref<HXDocumentRoot> root = glossary ? glossary->documentRoot() : nullptr;
        // When the glossary controller has a document root, the layout runs as a read through its
        // access controller. Otherwise it runs directly.
        if (root) root->accessController()->performRead([this] { mICC->layoutIfNeeded(); });
        else mICC->layoutIfNeeded();
    }
    enqueue(&HXGlossaryEntryViewController::p_didLayoutOnComplete, completion);
}

void HXGlossaryEntryViewController::p_didLayoutOnComplete(const Completion& completion) {
    // On cancellation the unload callback runs first, from p_unloadEntry, and the load's own
    // completions follow. They are called for a cancelled load as well, so a completion that needs
    // the entry has to check that it is still there.
    if (mLoadCancelled) {
        p_unloadEntry();
    } else if (RVDLayout* layout = infoLayout()) {
        // A layout without geometry counts as size zero. The canvas and the scroll view get the
        // same size, so the whole entry can be scrolled into view.
        const GFSize size = usableSize(layout->geometry() ? layout->geometry()->frame().size : GFSizeZero);
        mICC->canvas()->setUnscaledSize(size);
        if (mScrollView) {
            mScrollView->setContentSize(size);
            mScrollView->setDelegate(mICC.get());
        }
    }
    finishLoad(completion);
}

// Ends each load that got as far as its info callback, whether it succeeded, failed or was
// cancelled. The load's own completion runs first, then the waiting ones in the order they came.
void HXGlossaryEntryViewController::finishLoad(const Completion& completion) {
    // Cleared before any completion runs, so a completion that unloads the entry does so at once
    // instead of marking a cancellation that no later step would act on.
    mLoading = false;
    // The list is moved to a local one, so calls made by the completions cannot change it during
    // the loop.
    std::vector<Completion> waiting = std::move(mWaitingCompletions);
    mWaitingCompletions.clear();
    Ref<HXGlossaryEntryViewController> keep(this);  // a completion may let it go
    if (completion) completion(this);
    for (const Completion& also : waiting)
        if (also) also(this);
}

// Unloading.

void HXGlossaryEntryViewController::unloadEntryOnComplete(Completion completion) {
    // The callback is stored, not called here. While a load runs, it waits with the cancel flag
    // until the next step reaches p_unloadEntry. Otherwise it is called before this method
    // returns.
    mUnloadCallback = std::move(completion);
    if (mLoading) {
        mLoadCancelled = true;
        return;
    }
    p_unloadEntry();
}

// Shared by the direct unload, the cancelled load and the load whose info could not be made. With
// nothing loaded it changes little, but a stored callback still runs.
void HXGlossaryEntryViewController::p_unloadEntry() {
    mInfo = nullptr;
    // An entry freed meanwhile still leaves its infos on the canvas.
    if (mICC && !mICC->infosToDisplay().empty()) mICC->setInfosToDisplay({});
    mEntry = nullptr;
    if (mUnloadCallback) {
        // Moved out and cleared before the call, so an unload requested from inside the callback
        // cannot run it a second time.
        Completion callback = std::move(mUnloadCallback);
        mUnloadCallback = nullptr;
        callback(this);
    }
    // Without this the next load would take itself for cancelled at its first step.
    mLoadCancelled = false;
}

// Scrolling.

void HXGlossaryEntryViewController::scrollToLocation_animated(int64_t location, bool animated) {
    if (!mScrollView) return;
    const GFPoint offset = mScrollView->contentOffset();
    if (location == HXGlossaryEntryScrollLocationBottom) {
        // Content 900 high in a view 480 high scrolls to 420. Content 300 high gives -180, which
        // becomes 0, so short entries stay at the top.
        const double below = mScrollView->contentSize().height - mScrollView->bounds().size.height;
        const double target = std::isfinite(below) && below > 0 ? below : 0;
        // No scroll starts when the offset is already right, and the horizontal offset is kept. A
        // location other than top or bottom does nothing.
        if (offset.y != target) mScrollView->setContentOffset_animated({offset.x, GFFloat(target)}, animated);
    } else if (location == HXGlossaryEntryScrollLocationTop) {
        if (offset.y != 0) mScrollView->setContentOffset_animated({offset.x, 0}, animated);
    }
}

void HXGlossaryEntryViewController::followModelLinkForPreviewController_modelLink(OBObject*, OBObject* link) {
    static const OBSel follow = obSel("followLink:animated:");
    OBObject* handler = mICC ? mICC->linkHandler() : nullptr;
    // The handler can be any object, so it is asked whether it knows the selector before the send.
    // Without a willing handler the link is ignored.
    if (!handler || !obRespondsToSelector(handler, follow)) return;
    UXView::performWithoutAnimation([&] { obSendBoxed(handler, follow, {OBValue(Ref<OBObject>(link)), OBValue(false)}); });
}

// The selector strings are what callers by name use, so they have to keep their spelling even if a
// C++ method is renamed. The five view methods are registered as dispatched, and their bodies call
// the superclass with the same selector names.
void HXGlossaryEntryViewController::obRegister(OBRegistry& r) {
    using C = HXGlossaryEntryViewController;
    r.def<C, UXViewController>("HXGlossaryEntryViewController")
        .adopts(HXPreviewControllerDelegateProtocol)
        .adopts("HXInteractiveCanvasControllerDelegate")
        .adopts("HXWPEditingControllerDelegate")
        .ivar("mInfo", &C::mInfo)
        .ivar("mICC", &C::mICC)
        .ivar("mScrollView", &C::mScrollView)
        .ivar("mLoading", &C::mLoading)
        .ivar("mLoadCancelled", &C::mLoadCancelled)
        .exposed("loading", &C::loading)
        .exposed("setLoading:", &C::setLoading)
        .exposed("info", &C::info)
        .exposed("entry", &C::entry)
        .exposed("scrollView", &C::scrollView)
        .exposed("interactiveCanvasController", &C::interactiveCanvasController)
        .exposed("glossaryController", &C::glossaryController)
        .exposed("setGlossaryController:", &C::setGlossaryController)
        .exposed("modalViewControllerProvider", &C::modalViewControllerProvider)
        .exposed("setModalViewControllerProvider:", &C::setModalViewControllerProvider)
        .exposed("bookNavigator", &C::bookNavigator)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("setLinkHandler:", &C::setLinkHandler)
        .exposed("teardown", &C::teardown)
        .exposed("scrollToLocation:animated:", &C::scrollToLocation_animated)
        .exposed("interactiveCanvasController:allowsEditMenuForRep:", &C::interactiveCanvasController_allowsEditMenuForRep)
        .exposed("isCanvasInteractive", &C::isCanvasInteractive)
        .exposed("interactiveCanvasController:shouldBeginEditingHXWPRep:withGesture:",
                 &C::interactiveCanvasController_shouldBeginEditingHXWPRep_withGesture)
        .exposed("bookNavigatorForInteractiveCanvasController:", &C::bookNavigatorForInteractiveCanvasController)
        .exposed("wpEditorClassOverride", &C::wpEditorClassOverride)
        .exposed("editorAllowsHyperlinkInteraction", &C::editorAllowsHyperlinkInteraction)
        .exposed("editorAllowsMagnifier", &C::editorAllowsMagnifier)
        .exposed("editorAllowsCaret", &C::editorAllowsCaret)
        .exposed("editingController:willDeleteCharactersInRange:", &C::editingController_willDeleteCharactersInRange)
        .exposed("modelViewControllerProviderForPreviewController:", &C::modelViewControllerProviderForPreviewController)
        .exposed("followModelLinkForPreviewController:modelLink:", &C::followModelLinkForPreviewController_modelLink)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear);
}
