#pragma once
// The layout of a flow section: its page layout is made only when the flow page
// controller asks for it (ensurePageLayoutCreated), never when the section is
// updated from its info, so a section scrolled past costs no text layout. A
// change of its size or place moves the sections after it.

#include "app/textbook/layout/HXSectionLayout.h"

class OBRegistry;

class HXFlowSectionLayout : public HXSectionLayout {
public:
    static Ref<HXFlowSectionLayout> make() { return adopt(new HXFlowSectionLayout()); }

    // Makes the page layouts when there are none: the controller's existing layout of each child info
    // under this one, else a new one of the info's layout class; each is updated and validated.
    void ensurePageLayoutCreated();
    // The section's invalidation, then the same on every layout that depends on it.
    void invalidateSize();
    void invalidatePosition();

    static void obRegister(OBRegistry&);

private:
    HXFlowSectionLayout() = default;
    void impl_updateChildrenFromInfo() {}
    // A new frame moves the sections after it, however the change was asked for.
    void impl_setGeometry(Ref<RVDLayoutGeometry> geometry);
};
