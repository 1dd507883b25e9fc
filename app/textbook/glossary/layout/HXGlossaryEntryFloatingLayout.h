#pragma once
// The one layout all of an entry's floating drawables hang under. Where they stand is the entry layout's
// business (its floating style): in their own places, or stacked under the definition, in which case this
// layout places them where the entry stacked them.

#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"
#include "platform/frameworks/rvreading/layout/RVDWrappable.h"

#include <vector>

class OBRegistry;

class HXGlossaryEntryFloatingLayout : public RVDLayout, public RVDWrappableParent, public RVDLayoutGeometryProvider {
public:
    static Ref<HXGlossaryEntryFloatingLayout> make() { return adopt(new HXGlossaryEntryFloatingLayout()); }

    // The layouts of the body's floating infos, in their order; infos without one are skipped.
    std::vector<Ref<RVDLayout>> floatingLayouts();
    // The union of their frames; the zero rectangle without any.
    GFRect boundingBoxForChildren();
    // What the definition's text is laid out after: every wrappable below, a wrappable parent after its own.
    std::vector<Ref<RVDLayout>> childrenForWrappingDependents();
    void p_addWrappingRequirementsForLayout_toArray(RVDAbstractLayout* layout, std::vector<Ref<RVDLayout>>* array);
    std::vector<Ref<RVDLayout>> descendentWrappables();
    int32_t wrapContainerMode() { return 0; }

    // The drawables hold no text of their own to wrap.
    std::vector<Ref<RVDLayout>> wrappablesForChildLayout(RVDLayout*) override { return {}; }
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

private:
    HXGlossaryEntryFloatingLayout() = default;
    std::vector<Ref<RVDInfo>> bodyFloatingInfos();
    void impl_updateChildrenFromInfo();
    std::vector<Ref<RVDLayout>> impl_additionalDependenciesForChildLayout(RVDLayout*) { return {Ref<RVDLayout>(this)}; }
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    GFSize impl_maximumFrameSizeForChild(RVDLayout* child);
};
