/*
 * Shows one entry by hosting an entry view controller's view inside its own view and sending that
 * controller its appearance calls by hand. Loading the view builds the inner controller; each
 * appearance then hands it the stored entry, and each disappearance unloads that entry but keeps
 * the controller for the next round. The entry must therefore be set before the preview appears.
 * Teardown ends the cycle by dropping the inner controller, and the appearance methods check for
 * that.
 */
#include "app/textbook/glossary/entry/HXGlossaryPreviewViewController.h"

#include "app/textbook/glossary/HXGlossaryController.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/entry/HXGlossaryEntryViewController.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVADocumentRoot.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(HXGlossaryPreviewViewController);

Ref<HXGlossaryPreviewViewController> HXGlossaryPreviewViewController::makeWithDocumentRoot_glossaryController(
    RVADocumentRoot* root, HXGlossaryController* controller) {
    Ref<HXGlossaryPreviewViewController> c = makeController<HXGlossaryPreviewViewController>();
    c->mDocumentRoot = Ref<RVADocumentRoot>(root);
    c->mGlossaryController = Ref<HXGlossaryController>(controller);
    return c;
}

HXGlossaryPreviewViewController::~HXGlossaryPreviewViewController() { _teardown(); }

// Runs from the destructor and can also be called earlier by name; the null check makes a second
// call do nothing.
void HXGlossaryPreviewViewController::_teardown() {
    if (!mEvc) return;
    // A peek still showing when the preview goes: its entry goes first.
    mEvc->unloadEntryOnComplete({});
    mEvc->setGlossaryController(nullptr);
    mEvc->teardown();
    // Asking for viewIfLoaded avoids loading a view merely to remove it.
    if (UXView* shown = mEvc->viewIfLoaded()) shown->removeFromSuperview();
    mEvc = nullptr;
}

void HXGlossaryPreviewViewController::impl_loadView() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("loadView"));
    UXView* root = view();
    // The null book navigator leaves the previewed entry without one.
    mEvc = HXGlossaryEntryViewController::makeWithDocumentRoot_bookNavigator(mDocumentRoot.get(), nullptr);
    mEvc->setGlossaryController(mGlossaryController.get());
    UXView* entryView = mEvc->view();
    entryView->setFrame(root->bounds());
    entryView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The appearance calls bracket addSubview, so the entry controller hears "will" before its
    // view joins the hierarchy and "did" after.
    mEvc->viewWillAppear(false);
    root->addSubview(entryView);
    mEvc->viewDidAppear(false);
}

void HXGlossaryPreviewViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
    // Asking for the view makes sure impl_loadView has run, since that is where mEvc is made. The
    // next line still has to check it, because _teardown clears it.
    view();
    if (!mEvc || !mEntry) return;
    static const OBSel providerSel = obSel("glossaryEntryLayoutStyleProvider");
    OBObject* d = delegate();
    // The delegate is weak and its provider method optional, so a delegate that is gone or doesn't
    // respond gives a null provider and the load still goes ahead.
    OBObject* provider = d && obRespondsToSelector(d, providerSel) ? obSend<OBObject*>(d, providerSel) : nullptr;
    // The callback captures nothing and works on the controller it is handed, so it doesn't depend
    // on this preview still being alive.
    mEvc->loadEntry_withLayoutStyleProvider_onComplete(mEntry.get(), provider, [](HXGlossaryEntryViewController* evc) {
        evc->scrollToLocation_animated(HXGlossaryEntryScrollLocationKeep, false);
    });
}

void HXGlossaryPreviewViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    if (mEvc) mEvc->unloadEntryOnComplete({});
}

// Only stores the entry: one already showing stays until the next viewWillAppear. With null, that
// call loads nothing.
void HXGlossaryPreviewViewController::updateWithEntry(HXModelGlossaryEntry* entry) { mEntry = Ref<HXModelGlossaryEntry>(entry); }

// True while the view sits in some superview. It never loads the view, so a preview not yet shown
// answers false.
bool HXGlossaryPreviewViewController::isPreviewVisible() const {
    UXView* shown = viewIfLoaded();
    return shown && shown->superview();
}

void HXGlossaryPreviewViewController::obRegister(OBRegistry& r) {
    using C = HXGlossaryPreviewViewController;
    r.def<C, UXViewController>("HXGlossaryPreviewViewController")
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("glossaryController", &C::glossaryController)
        .exposed("evc", &C::evc)
        .exposed("entry", &C::entry)
        .exposed("updateWithEntry:", &C::updateWithEntry)
        .exposed("isPreviewVisible", &C::isPreviewVisible)
        .exposed("_teardown", &C::_teardown)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear);
}
