/*
 * Turns the floating infos of a glossary entry into child layouts and reports their common size,
 * their wrappables and their stacked places. The children come from impl_updateChildrenFromInfo;
 * the later questions look the same infos up again through the layout controller. The parent
 * HXGlossaryEntryLayout works out the stacking offsets and moves the drawables, and
 * layoutGeometryForLayout repeats those offsets when a drawable asks for its geometry, so both
 * must start from the drawable's own geometry.
 */
#include "app/textbook/glossary/layout/HXGlossaryEntryFloatingLayout.h"

#include "app/textbook/glossary/layout/HXGlossaryEntryFloatingInfo.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDContainerLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"

#include <cmath>

OB_REGISTERS(HXGlossaryEntryFloatingLayout);

// Empty when the info is of another class; drawables that are no RVDInfo are dropped, so the
// result may be shorter than the info's own list.
std::vector<Ref<RVDInfo>> HXGlossaryEntryFloatingLayout::bodyFloatingInfos() {
    std::vector<Ref<RVDInfo>> out;
    if (auto* floating = dynamic_cast<HXGlossaryEntryFloatingInfo*>(info()))
        for (const Ref<OBObject>& drawable : floating->bodyFloatingInfos())
            if (auto* drawableInfo = dynamic_cast<RVDInfo*>(drawable.get())) out.emplace_back(drawableInfo);
    return out;
}

// Only looks layouts up and makes none, so it can be asked at any time; without a controller the
// answer is empty.
std::vector<Ref<RVDLayout>> HXGlossaryEntryFloatingLayout::floatingLayouts() {
    std::vector<Ref<RVDLayout>> out;
    RVDLayoutController* controller = layoutController();
    if (!controller) return out;
    for (const Ref<RVDInfo>& drawable : bodyFloatingInfos())
        if (RVDLayout* layout = controller->layoutForInfo(drawable.get())) out.emplace_back(layout);
    return out;
}

GFRect HXGlossaryEntryFloatingLayout::boundingBoxForChildren() {
    // The null rectangle adds nothing to a union. Starting from the zero rectangle would pull the
    // origin in: one drawable at (20, 30) sized 140 by 90 would give a box of 160 by 120.
    GFRect box = GFRectNull;
    for (const Ref<RVDLayout>& layout : floatingLayouts())
        if (layout->geometry()) box = GFRectUnion(box, layout->geometry()->frame());
    const bool finite = std::isfinite(box.origin.x) && std::isfinite(box.origin.y) && std::isfinite(box.size.width) &&
                        std::isfinite(box.size.height);
    return GFRectIsNull(box) || !finite ? GFRectZero : box;
}

void HXGlossaryEntryFloatingLayout::p_addWrappingRequirementsForLayout_toArray(RVDAbstractLayout* layout,
                                                                               std::vector<Ref<RVDLayout>>* array) {
    if (!layout || !array) return;
    for (const Ref<RVDAbstractLayout>& child : layout->children()) {
        auto* childLayout = dynamic_cast<RVDLayout*>(child.get());
        if (!childLayout) continue;
        // A wrappable is taken whole and not searched further. A wrappable parent is searched
        // first and added after what it holds, and any other layout is passed over together with
        // its children.
        if (dynamic_cast<RVDWrappable*>(childLayout)) {
            array->emplace_back(childLayout);
        } else if (dynamic_cast<RVDWrappableParent*>(childLayout)) {
            p_addWrappingRequirementsForLayout_toArray(childLayout, array);
            array->emplace_back(childLayout);
        }
    }
}

std::vector<Ref<RVDLayout>> HXGlossaryEntryFloatingLayout::childrenForWrappingDependents() {
    std::vector<Ref<RVDLayout>> out;
    // Starts at the children, so this layout is not in its own answer; the entry adds it after
    // these.
    p_addWrappingRequirementsForLayout_toArray(this, &out);
    return out;
}

std::vector<Ref<RVDLayout>> HXGlossaryEntryFloatingLayout::descendentWrappables() {
    std::vector<Ref<RVDLayout>> out;
    for (const Ref<RVDAbstractLayout>& child : children()) {
        // A container in mode 0 is replaced by its own wrappables. One in another mode falls
        // through to the next test and counts as a single layout if it has an exterior wrap.
        if (auto* group = dynamic_cast<RVDContainerLayout*>(child.get()); group && !group->wrapContainerMode()) {
            for (Ref<RVDLayout>& below : group->descendentWrappables()) out.push_back(std::move(below));
        } else if (auto* layout = dynamic_cast<RVDLayout*>(child.get()); layout && layout->exteriorTextWrap()) {
            out.emplace_back(layout);
        }
    }
    return out;
}

void HXGlossaryEntryFloatingLayout::impl_updateChildrenFromInfo() {
    markChildrenValid();
    std::vector<Ref<RVDInfo>> infos = bodyFloatingInfos();
    // At the depth limit the children are emptied, which also ends the recursion at the bottom of
    // this method.
    if (!infos.empty() && depth() >= kMaxDepth) infos.clear();
    if (children().size() != infos.size()) {
        RVDLayoutController* controller = layoutController();
        std::vector<Ref<RVDAbstractLayout>> next;
        for (const Ref<RVDInfo>& drawable : infos) {
            // A layout the controller can supply for this parent comes first; a new one is made
            // only when there is none.
            Ref<RVDLayout> layout(controller ? controller->layoutForInfo_childOfLayout(drawable.get(), this) : nullptr);
            if (!layout) layout = RVDLayout::newLayoutForInfo(drawable.get());
            if (layout) next.push_back(std::move(layout));
        }
        setChildren(std::move(next));
        invalidate();
    }
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* layout = dynamic_cast<RVDLayout*>(child.get())) layout->updateChildrenFromInfo();
}

// Only the size of the box is used. A box at (20, 30) sized 140 by 90 with a left distance of 12
// gives the frame (12, 0) sized 140 by 90.
Ref<RVDLayoutGeometry> HXGlossaryEntryFloatingLayout::impl_computeLayoutGeometry() {
    auto* entry = dynamic_cast<HXGlossaryEntryLayout*>(parent());
    const double left = entry ? entry->valueForDistance(HXGlossaryEntryDistanceFloatingLeft) : 0;
    const GFRect box = boundingBoxForChildren();
    return RVDLayoutGeometry::makeWithFrame({{left, 0}, box.size});
}

GFSize HXGlossaryEntryFloatingLayout::impl_maximumFrameSizeForChild(RVDLayout* child) {
    // The entry limits stacked drawables to its column width, so the parent is asked first;
    // RVDLayout's own answer serves when the parent is no RVDLayout.
    if (auto* parentLayout = dynamic_cast<RVDLayout*>(parent())) return parentLayout->maximumFrameSizeForChild(child);
    return obSendSuper<GFSize>(this, obClassOf<RVDLayout>(), OB_SEL("maximumFrameSizeForChild:"), child);
}

// Null unless the entry stacks its drawables and has recorded an offset for this one.
Ref<RVDLayoutGeometry> HXGlossaryEntryFloatingLayout::layoutGeometryForLayout(RVDLayout* child) {
    auto* entry = dynamic_cast<HXGlossaryEntryLayout*>(parent());
    GFPoint offset{};
    if (!child || !entry || entry->floatingStyle() != HXGlossaryEntryFloatingStyleStacked ||
        !entry->stackedOffsetForFloatingLayout(child, &offset))
        return nullptr;
    // The offset was measured from the info's geometry, so it must be applied to that and not to
    // the current geometry, which may already be moved.
    return child->layoutGeometryFromInfo()->geometryByTranslating(offset.x, offset.y);
}

void HXGlossaryEntryFloatingLayout::obRegister(OBRegistry& r) {
    using C = HXGlossaryEntryFloatingLayout;
    r.def<C, RVDLayout>("HXGlossaryEntryFloatingLayout")
        .adopts("RVDWrappableParent")
        .adopts("RVDLayoutGeometryProvider")
        .exposed("floatingLayouts", &C::floatingLayouts)
        .exposed("boundingBoxForChildren", &C::boundingBoxForChildren)
        .exposed("childrenForWrappingDependents", &C::childrenForWrappingDependents)
        .exposed("descendentWrappables", &C::descendentWrappables)
        .exposed("wrapContainerMode", &C::wrapContainerMode)
        .exposed("wrappablesForChildLayout:", &C::wrappablesForChildLayout)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .dispatched("updateChildrenFromInfo", &C::impl_updateChildrenFromInfo)
        .dispatched("additionalDependenciesForChildLayout:", &C::impl_additionalDependenciesForChildLayout)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("maximumFrameSizeForChild:", &C::impl_maximumFrameSizeForChild);
}
