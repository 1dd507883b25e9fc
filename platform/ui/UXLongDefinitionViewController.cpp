/*
 * Shows one definition in a text view that is built when the view loads. The definition and a
 * first pair of colours are stored when the controller is made, since there is no text view yet to
 * take them. Loading fills the text view and then applies whatever colours are stored by then, so
 * colours may be set before or after loading.
 */
#include "platform/ui/UXLongDefinitionViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXReferenceLibraryViewController.h"
#include "platform/ui/UXTextView.h"

OB_REGISTERS(UXLongDefinitionViewController);

Ref<UXLongDefinitionViewController> UXLongDefinitionViewController::initWithDefinition(UXDictionaryDefinition definition) {
    Ref<UXLongDefinitionViewController> c = makeController<UXLongDefinitionViewController>();
    // The title is read before the definition is moved away on the next line; the other way round
    // it could come out empty.
    c->setTitle(definition.dictionary);
    c->_definition = std::move(definition);
    c->_foreground = UXReferenceLibraryViewController::_foregroundColor();
    c->_background = UXReferenceLibraryViewController::_backgroundColor();
    return c;
}

void UXLongDefinitionViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    _definitionTextView = UXTextView::make(view()->bounds());
    _definitionTextView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _definitionTextView->setEditable(false);
    _definitionTextView->setFont(UXFont::systemFontOfSize(17));
    _definitionTextView->setText(_definition.definition);
    view()->addSubview(_definitionTextView.get());
    // Must come after the text view is made, as applyColors does nothing without it.
    applyColors();
}

void UXLongDefinitionViewController::setColors(Ref<UXColor> foreground, Ref<UXColor> background) {
    _foreground = std::move(foreground);
    _background = std::move(background);
    applyColors();
}

void UXLongDefinitionViewController::applyColors() {
    // Before loading, the new colours just stay in the fields, and impl_viewDidLoad applies them
    // later.
    if (!_definitionTextView) return;
    view()->setBackgroundColor(_background);
    _definitionTextView->setBackgroundColor(_background);
    _definitionTextView->setTextColor(_foreground);
}

void UXLongDefinitionViewController::obRegister(OBRegistry& r) {
    r.def<UXLongDefinitionViewController, UXViewController>("_UXLongDefinitionViewController")
        .dispatched("viewDidLoad", &UXLongDefinitionViewController::impl_viewDidLoad)
        .ivar("_definitionTextView", &UXLongDefinitionViewController::_definitionTextView);
}
