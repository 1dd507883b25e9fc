/*
 * Carries one preview from the delegate's choice of controller to its dismissal or commit. The
 * gesture recognizer calls peekAtLocation(), then commit() or dismiss(); a non-null _presentation
 * means a preview is in progress. Both endings pass through finish(), which clears that field and
 * tells the delegate.
 */
#include "platform/ui/UXPreviewingContext.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXPreviewAction.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXPreviewGestureRecognizer.h"
#include "platform/ui/UXPreviewPresentationController.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(UXPreviewingContext);

Ref<UXPreviewingContext> UXPreviewingContext::make(UXViewController* owner, OBObject* delegate, UXView* sourceView) {
    Ref<UXPreviewingContext> c = adopt(new UXPreviewingContext());
    c->_owner = Weak<UXViewController>(owner);
    c->_delegate.set(delegate);
    c->_sourceView = Weak<UXView>(sourceView);
    // The whole source view is the source rectangle until the owner sets a smaller one.
    if (sourceView) c->_sourceRect = sourceView->bounds();
    c->_recognizer = UXGestureRecognizer::makeWithTarget_action<UXPreviewGestureRecognizer>(nullptr, {});
    // The context owns the recognizer, which points back weakly, so the two do not keep each other
    // alive.
    c->_recognizer->setContext(c.get());
    if (sourceView) sourceView->addGestureRecognizer(c->_recognizer.get());
    return c;
}

UXPreviewingContext::~UXPreviewingContext() {
    // Takes the window down without finish(), so the delegate hears nothing from a context being
    // destroyed.
    if (_presentation) _presentation->dismiss();
}

UXView* UXPreviewingContext::sourceView() const { return _sourceView.lock().get(); }

UXGestureRecognizer* UXPreviewingContext::previewingGestureRecognizerForFailureRelationship() const {
    return _recognizer.get();
}

UXViewController* UXPreviewingContext::previewedViewController() const {
    return _presentation ? _presentation->presentedViewController() : nullptr;
}

bool UXPreviewingContext::peekAtLocation(GFPoint location) {
    static const OBSel willPresent = obSel("willPresentPreviewViewController:forLocation:inSourceView:");
    auto delegate = _delegate.lock();
    UXView* source = sourceView();
    // A second peek is refused while one preview is in progress.
    if (!delegate || !source || _presentation) return false;
    Ref<UXViewController> preview = delegate->previewingContext_viewControllerForLocation(this, location);
    if (!preview) return false;
    // This delegate method is optional, and it is called before the preview's window exists.
    if (obRespondsToSelector(delegate.object.get(), willPresent))
        delegate->willPresentPreviewViewController_forLocation_inSourceView(preview.get(), location, source);
    _presentation = UXPreviewPresentationController::make(preview.get(), _owner.lock().get(), source, _sourceRect);
    _presentation->present();
    return true;
}

void UXPreviewingContext::commit() {
    if (!_presentation) return;
    // Local references hold the presentation and its controller through the delegate's calls.
    Ref<UXPreviewPresentationController> shown = _presentation;
    Ref<UXViewController> preview(shown->presentedViewController());
    // The window lets go of the controller first, so the delegate can put it on screen itself.
    shown->dismiss();
    if (auto delegate = _delegate.lock()) delegate->previewingContext_commitViewController(this, preview.get());
    finish(true);
}

void UXPreviewingContext::dismiss() {
    if (!_presentation) return;
    _presentation->dismiss();
    finish(false);
}

void UXPreviewingContext::finish(bool committing) {
    static const OBSel didDismiss = obSel("didDismissPreviewViewController:committing:");
    // Emptied before the delegate is told, so a new peek can start from that call. The local
    // reference keeps the previewed controller alive to be passed on.
    Ref<UXPreviewPresentationController> shown = std::move(_presentation);
    auto delegate = _delegate.lock();
    if (delegate && obRespondsToSelector(delegate.object.get(), didDismiss))
        delegate->didDismissPreviewViewController_committing(shown->presentedViewController(), committing);
}

bool UXPreviewingContext::choosePreviewActionAtIndex(size_t index) {
    UXViewController* preview = previewedViewController();
    if (!preview) return false;
    Ref<UXViewController> keep(preview);
    OBArray items = preview->previewActionItems();
    // With two items, index 2 gives null: the method answers false and the preview stays up.
    Ref<UXPreviewAction> action = index < items.size() ? items[index].objectAs<UXPreviewAction>() : nullptr;
    if (!action) return false;
    // dismiss() releases the presentation that owned the controller, so `keep` is what carries it
    // to the handler. The handler runs once the preview is gone.
    dismiss();
    action->perform(keep.get());
    return true;
}

void UXPreviewingContext::invalidate() {
    // A preview still showing ends as not committed, and the delegate is told so.
    dismiss();
    if (UXView* source = sourceView()) source->removeGestureRecognizer(_recognizer.get());
}

void UXPreviewingContext::obRegister(OBRegistry& r) {
    r.def<UXPreviewingContext, OBObject>("UXPreviewingContext")
        .exposed("delegate", &UXPreviewingContext::delegate)
        .exposed("sourceView", &UXPreviewingContext::sourceView)
        .property("sourceRect", &UXPreviewingContext::sourceRect, &UXPreviewingContext::setSourceRect)
        .exposed("previewingGestureRecognizerForFailureRelationship",
                 &UXPreviewingContext::previewingGestureRecognizerForFailureRelationship);
}
