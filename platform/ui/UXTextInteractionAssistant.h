#pragma once
// Ties a text view's touches to its selection: it owns the selection view that
// shows the selection and its commands.

#include "platform/core/OBObject.h"
#include "platform/ui/UXView.h"

class OBRegistry;
class UXTextSelectionView;
class UXView;

class UXTextInteractionAssistant : public OBObject {
public:
    // The selection view is placed in the view.
    static Ref<UXTextInteractionAssistant> makeWithView(UXView* view);

    UXTextSelectionView* selectionView() const noexcept { return _selectionView.get(); }
    Ref<UXView> view() const;

    static void obRegister(OBRegistry&);

private:
    UXTextInteractionAssistant() = default;

    Ref<UXTextSelectionView> _selectionView;
    Weak<UXView> _view;
};
