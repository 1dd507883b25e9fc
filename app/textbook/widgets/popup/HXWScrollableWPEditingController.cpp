/*
 * Clears two flag bits from a selection change on its way to the superclass, and registers the
 * editor to be made by name.
 */
#include "app/textbook/widgets/popup/HXWScrollableWPEditingController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXWScrollableWPEditingController);

// The send names the superclass, since an ordinary one would dispatch back here without end. Other
// bits pass unchanged: 0xFF becomes 0xAF.
void HXWScrollableWPEditingController::impl_setSelection_withFlags(OBObject* selection, uint64_t flags) {
    obSendSuper<void>(this, obClassOf<HXWPEditingController>(), OB_SEL("setSelection:withFlags:"), selection,
                      flags & ~kClearedSelectionFlags);
}

void HXWScrollableWPEditingController::obRegister(OBRegistry& r) {
    using C = HXWScrollableWPEditingController;
    // Made by class name (the scrollable canvas's "wpEditorClassOverride"), then given its storage.
    r.def<C, HXWPEditingController>("HXWScrollableWPEditingController")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .dispatched("setSelection:withFlags:", &C::impl_setSelection_withFlags);
}
