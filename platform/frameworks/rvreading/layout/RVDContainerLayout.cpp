#include "RVDContainerLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"

OB_REGISTERS(RVDContainerLayout);

Ref<RVDContainerLayout> RVDContainerLayout::makeWithInfo(RVDInfo* info) {
    Ref<RVDContainerLayout> layout = adopt(new RVDContainerLayout());
    layout->initWithInfo(info);
    return layout;
}

std::vector<Ref<RVDLayout>> RVDContainerLayout::wrappablesForChildLayout(RVDLayout* child) {
    std::vector<Ref<RVDLayout>> out;
    if (!child || !child->wrapsAroundSiblings()) return out;
    for (const Ref<RVDAbstractLayout>& sibling : children()) {
        auto* layout = dynamic_cast<RVDLayout*>(sibling.get());
        RVDExteriorTextWrap* wrap = layout && layout != child ? layout->exteriorTextWrap() : nullptr;
        if (wrap && wrap->type() != RVDExteriorTextWrap::RVDWrapTypeNone) out.emplace_back(layout);
    }
    return out;
}

void RVDContainerLayout::obRegister(OBRegistry& r) {
    r.def<RVDContainerLayout, RVDLayout>("RVDContainerLayout")
        .factory([] { return Ref<OBObject>(adopt(new RVDContainerLayout())); })
        .adopts("RVDWrappableParent")
        .exposed("wrappablesForChildLayout:", &RVDContainerLayout::wrappablesForChildLayout)
        .dispatched("additionalDependenciesForChildLayout:", &RVDContainerLayout::impl_additionalDependenciesForChildLayout);
}
