#pragma once
// A footer's divider line; the entry layout gives it its real place.

#include "platform/frameworks/rvreading/layout/RVDLayout.h"

class OBRegistry;

class HXGlossaryDividerLayout : public RVDLayout {
public:
    static Ref<HXGlossaryDividerLayout> make();

    static void obRegister(OBRegistry&);

private:
    HXGlossaryDividerLayout() = default;
    OBClass* impl_repClassOverride();
    void impl_validate();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
};
