#pragma once
// The control container that stacks its children top to bottom: its delegate
// (not held; HXWStackedControlContainerLayoutDelegate) says what the stack
// holds and how it is spaced, and its layout (HXWStackedControlContainerLayout)
// places them. Widget panels and anchored widgets describe themselves through it.

#include "app/textbook/widgets/canvas/HXWControlContainer.h"

class HXWStackedControlContainer : public HXWControlContainer {
public:
    // "initWithDelegate:"; made in the delegate's context.
    static Ref<HXWStackedControlContainer> makeWithContext_delegate(RVPObjectContext* context, OBObject* delegate);
    static void obRegister(OBRegistry&);

private:
    HXWStackedControlContainer(RVPObjectContext* context, OBObject* delegate) : HXWControlContainer(context, delegate) {}
    OBClass* impl_layoutClass() { return classNamed("HXWStackedControlContainerLayout"); }
};
