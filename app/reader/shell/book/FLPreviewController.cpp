/*
 * Shows one resource of a book with a toolbar above it. The class method picks the subclass from
 * the resource's runtime type; that subclass stores the resource and builds the content view when
 * it is asked for. Loading the view places the content first and the toolbar over it. Closing
 * depends on how the preview was put on screen.
 */
#include "app/reader/shell/book/FLPreviewController.h"

#include "app/reader/shell/book/FLImagePreviewController.h"
#include "app/reader/shell/book/FLWebContentPreviewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLPreviewController);

Ref<FLPreviewController> FLPreviewController::previewControllerForResource_atLocation(const OBValue& resource,
                                                                                     FLLocation* location) {
    Ref<OBObject> object = resource.object();
    // Each cast gives null for an object of another type, so a text or an empty value falls
    // through all three and no preview is made.
    if (Ref<OBURL> url = obCast<OBURL>(object)) return FLWebContentPreviewController::makeWithURL(url.get(), location);
    if (Ref<UXImage> image = obCast<UXImage>(object)) return FLImagePreviewController::makeWithImage(image.get(), location);
    if (Ref<DOMElement> element = obCast<DOMElement>(object)) return FLWebContentPreviewController::makeWithElement(element.get(), location);
    return nullptr;
}

UXView* FLPreviewController::toolbar() {
    if (!_toolbar) {
        _toolbar = UXView::make({{0, 0}, {view()->bounds().size.width, 44}});
        // Only the width follows the view, so the bar keeps its height of 44 when the view
        // resizes.
        _toolbar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    }
    return _toolbar.get();
}

void FLPreviewController::impl_setToolbarVisible_animated(bool visible, bool animated) {
    // Changes at once, even when animated; the bar's alpha follows during the fade. A hidden bar
    // stays in the view tree with alpha 0.
    _toolbarVisible = visible;
    Ref<UXView> bar(toolbar());
    auto fade = [bar, visible] { bar->setAlpha(visible ? 1 : 0); };
    if (animated) UXView::animateWithDuration_animations(kToolbarFadeDuration, fade);
    else fade();
}

void FLPreviewController::impl_close(OBObject*) {
    if (presentingViewController()) {
        dismissViewControllerAnimated_completion(true, {});
        return;
    }
    // Leaving the parent may drop the last other reference, so the blocks hold one until the fade
    // has ended and the view is removed.
    Ref<FLPreviewController> keep(this);
    UXView::animateWithDuration_animations_completion(
        kToolbarFadeDuration, [keep] { keep->view()->setAlpha(0); },
        [keep](bool) {
            keep->view()->removeFromSuperview();
            keep->removeFromParentViewController();
        });
}

void FLPreviewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidLoad"));
    // Sent through the runtime, so the subclass's view arrives here; the base answers null and
    // then only the toolbar is added.
    if (UXView* content = contentView()) {
        content->setFrame(view()->bounds());
        content->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        view()->addSubview(content);
    }
    // Added after the content so that it lies on top.
    view()->addSubview(toolbar());
}

void FLPreviewController::obRegister(OBRegistry& r) {
    using C = FLPreviewController;
    r.def<C, FLViewController>("FLPreviewController")
        .classMethod("previewControllerForResource:atLocation:", &C::previewControllerForResource_atLocation)
        .dispatched("setToolbarVisible:animated:", &C::impl_setToolbarVisible_animated)
        .dispatched("close:", &C::impl_close)
        .dispatched("stopActivityIndicator:", &C::impl_stopActivityIndicator)
        .dispatched("contentView", &C::impl_contentView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad);
}
