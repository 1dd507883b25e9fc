/*
 * Hosts a placeholder controller and keeps the container's preferred size equal to the
 * placeholder's. The factory links the two controllers, viewDidLoad puts the placeholder's view on
 * screen, and layout passes and size changes keep both in step afterwards. Without a placeholder
 * each of these steps does nothing beyond calling super.
 */
#include "app/library/booksviews/FLAssetPresentingViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLAssetPresentingViewController);

Ref<FLAssetPresentingViewController> FLAssetPresentingViewController::makeWithAssetID_placeholder(std::string assetID,
                                                                                               UXViewController* placeholder) {
    Ref<FLAssetPresentingViewController> container = makeController<FLAssetPresentingViewController>();
    container->_assetID = std::move(assetID);
    container->_placeholder = placeholder;
    if (placeholder) {
        container->addChildViewController(placeholder);
        // As in UIKit containment, the parent makes this call itself once the child has been
        // added.
        placeholder->didMoveToParentViewController(container.get());
        // A first value, for whoever asks before the view loads; viewDidLoad reads it again.
        container->setPreferredContentSize(placeholder->preferredContentSize());
    }
    return container;
}

void FLAssetPresentingViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    if (!_placeholder) return;
    UXView* child = _placeholder->view();
    child->setFrame(view()->bounds());
    child->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    view()->addSubview(child);
    // The placeholder's size is known once its view has loaded.
    setPreferredContentSize(_placeholder->preferredContentSize());
}

void FLAssetPresentingViewController::impl_viewWillLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillLayoutSubviews"));
    // The isViewLoaded test comes first because asking for view() would load the placeholder's
    // view during a layout pass.
    if (_placeholder && _placeholder->isViewLoaded()) _placeholder->view()->setFrame(view()->bounds());
}

void FLAssetPresentingViewController::impl_preferredContentSizeDidChange(UXViewController* child) {
    // Only the placeholder's size is followed, not that of other children. The null test matters:
    // without a placeholder, a null child would compare equal and then be dereferenced.
    if (child && child == _placeholder.get()) setPreferredContentSize(child->preferredContentSize());
}

void FLAssetPresentingViewController::reportDownloadProgress(double progress, bool completed) {
    // With no block set the report is dropped, not kept for a block that is set later.
    if (_progressBlock) _progressBlock(progress, completed);
}

void FLAssetPresentingViewController::obRegister(OBRegistry& r) {
    using C = FLAssetPresentingViewController;
    r.def<C, UXViewController>("FLAssetPresentingViewController")
        .adopts("FLAssetPresenting")
        .exposed("assetPresenterAssetID", &C::assetPresenterAssetID)
        .exposed("setAutoDownload:", &C::setAutoDownload)
        .exposed("setAutoOpen:", &C::setAutoOpen)
        .exposed("setAutoOpenDelay:", &C::setAutoOpenDelay)
        .exposed("setMinifiedBarHidden:", &C::setMinifiedBarHidden)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .dispatched("previewActionItems", &C::impl_previewActionItems)
        .dispatched("preferredContentSizeDidChangeForChildContentContainer:", &C::impl_preferredContentSizeDidChange);
}
