/*
 * Builds the page shown for an undefined term and keeps its two colours in step with the view.
 * Colours are held in the controller from creation, so they can be set before or after the view
 * loads; applyColors() is the one place that passes them on.
 */
#include "platform/ui/UXNoDefinitionViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXContentUnavailableView.h"
#include "platform/ui/UXReferenceLibraryViewController.h"

OB_REGISTERS(UXNoDefinitionViewController);

Ref<UXNoDefinitionViewController> UXNoDefinitionViewController::initWithTerm(std::string term) {
    Ref<UXNoDefinitionViewController> c = makeController<UXNoDefinitionViewController>();
    c->setTitle(std::move(term));
    c->_foreground = UXReferenceLibraryViewController::_foregroundColor();
    c->_background = UXReferenceLibraryViewController::_backgroundColor();
    return c;
}

void UXNoDefinitionViewController::impl_viewDidLoad() {
    // The superclass runs its own viewDidLoad before this page adds to the view.
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    _unavailable = UXContentUnavailableView::initWithFrame_title(view()->bounds(), "No definition found");
    // Flexible width and height keep the message filling the page when the bounds taken above
    // change.
    _unavailable->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    view()->addSubview(_unavailable.get());
    applyColors();
}

void UXNoDefinitionViewController::setColors(Ref<UXColor> foreground, Ref<UXColor> background) {
    _foreground = std::move(foreground);
    _background = std::move(background);
    applyColors();
}

void UXNoDefinitionViewController::applyColors() {
    // Before viewDidLoad there is nothing to colour; the stored pair is applied at the end of
    // loading instead.
    if (!_unavailable) return;
    view()->setBackgroundColor(_background);
    _unavailable->setColors(_foreground, _background);
}

void UXNoDefinitionViewController::obRegister(OBRegistry& r) {
    r.def<UXNoDefinitionViewController, UXViewController>("_UXNoDefinitionViewController")
        .dispatched("viewDidLoad", &UXNoDefinitionViewController::impl_viewDidLoad);
}
