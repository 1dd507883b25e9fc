/*
 * Creates the selection view inside a text view and exposes both to the runtime, holding the
 * selection view strongly and the text view weakly.
 */
#include "platform/ui/UXTextInteractionAssistant.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXTextSelectionView.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(UXTextInteractionAssistant);

Ref<UXTextInteractionAssistant> UXTextInteractionAssistant::makeWithView(UXView* view) {
    Ref<UXTextInteractionAssistant> a = adopt(new UXTextInteractionAssistant());
    a->_selectionView = UXTextSelectionView::make();
    a->_view = view;
    // With a null view the assistant is still made, but its selection view has no parent.
    if (view) view->addSubview(a->_selectionView.get());
    return a;
}

// Gives null once the view is gone, so callers must check.
Ref<UXView> UXTextInteractionAssistant::view() const { return _view.lock(); }

void UXTextInteractionAssistant::obRegister(OBRegistry& r) {
    r.def<UXTextInteractionAssistant, OBObject>("UXTextInteractionAssistant")
        .ivar("_selectionView", &UXTextInteractionAssistant::_selectionView)
        .exposed("selectionView", &UXTextInteractionAssistant::selectionView)
        .exposed("view", &UXTextInteractionAssistant::view)
        .factory({});
}
