#pragma once
// The layout of an info holding other infos (a container info): one child layout
// per child info, in the info's order. Text among its children wraps around the
// children that have an exterior wrap.

#include "platform/frameworks/rvreading/layout/RVDLayout.h"

class RVDContainerLayout : public RVDLayout, public RVDWrappableParent {
public:
    static Ref<RVDContainerLayout> makeWithInfo(RVDInfo* info);
    // The children with a wrap, other than the child, when the child holds text that wraps.
    std::vector<Ref<RVDLayout>> wrappablesForChildLayout(RVDLayout* child) override;
    // "wrapContainerMode": text outside keeps clear of the container as one drawable (its own has a wrap).
    bool wrapContainerMode();
    // "descendentWrappables": the layouts below with a wrap, in drawing order; a container below that does
    // not wrap as one gives its own instead of itself. A container not placed yet is placed first.
    std::vector<Ref<RVDLayout>> descendentWrappables();
    static void obRegister(OBRegistry&);

protected:
    RVDContainerLayout() = default;

private:
    // A text child is validated after what it wraps around.
    std::vector<Ref<RVDLayout>> impl_additionalDependenciesForChildLayout(RVDLayout* child) {
        return wrappablesForChildLayout(child);
    }
};
