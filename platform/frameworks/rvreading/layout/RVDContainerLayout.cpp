/*
 * Gathers the layouts that text has to flow around. One query looks sideways, at the siblings of a
 * text child, and the header also uses it for that child's dependencies. The other looks down, for
 * text outside the container, and goes through nested containers that have no wrap of their own.
 * Both leave out layouts with no wrap or with the none type.
 */
#include "RVDContainerLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"

OB_REGISTERS(RVDContainerLayout);

Ref<RVDContainerLayout> RVDContainerLayout::makeWithInfo(RVDInfo* info) {
    Ref<RVDContainerLayout> layout = adopt(new RVDContainerLayout());
    layout->initWithInfo(info);
    return layout;
}

// The answer is empty for null and for a child that does not wrap around siblings. The child
// itself is left out, so it cannot become its own dependency.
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

namespace {
// Accepts null, so the result of a failed cast can be passed straight in.
bool wraps(RVDLayout* layout) {
    RVDExteriorTextWrap* wrap = layout ? layout->exteriorTextWrap() : nullptr;
    return wrap && wrap->type() != RVDExteriorTextWrap::RVDWrapTypeNone;
}
}  // namespace

bool RVDContainerLayout::wrapContainerMode() { return wraps(this); }

std::vector<Ref<RVDLayout>> RVDContainerLayout::descendentWrappables() {
    // Children are made when a container is validated: one not placed yet is placed first.
    if (needsValidation())
        if (RVDLayoutController* controller = layoutController()) controller->validateLayoutWithDependencies(this);
    std::vector<Ref<RVDLayout>> out;
    for (const Ref<RVDAbstractLayout>& child : children()) {
        auto* container = dynamic_cast<RVDContainerLayout*>(child.get());
        // A container with its own wrap falls to the second branch and is listed itself, its
        // contents hidden. So children [a wrapping, group of b, c wrapping around d] give a, b, c.
        if (container && !container->wrapContainerMode()) {
            for (Ref<RVDLayout>& below : container->descendentWrappables()) out.push_back(std::move(below));
        } else if (auto* layout = dynamic_cast<RVDLayout*>(child.get()); wraps(layout)) {
            out.emplace_back(layout);
        }
    }
    return out;
}

void RVDContainerLayout::obRegister(OBRegistry& r) {
    r.def<RVDContainerLayout, RVDLayout>("RVDContainerLayout")
        .factory([] { return Ref<OBObject>(adopt(new RVDContainerLayout())); })
        .adopts("RVDWrappableParent")
        .exposed("wrappablesForChildLayout:", &RVDContainerLayout::wrappablesForChildLayout)
        .exposed("wrapContainerMode", &RVDContainerLayout::wrapContainerMode)
        .exposed("descendentWrappables", &RVDContainerLayout::descendentWrappables)
        .dispatched("additionalDependenciesForChildLayout:", &RVDContainerLayout::impl_additionalDependenciesForChildLayout);
}
