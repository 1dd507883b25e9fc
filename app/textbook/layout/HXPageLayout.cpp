/*
 * Turns a page info into child layouts and answers questions about positions on the page.
 * Validation takes the infos in drawing order, validates each floating drawable as it is inserted,
 * and validates the bodies after all of them. _bodyLayouts lists the bodies beside the child list;
 * the dependency, geometry and character queries walk it, so they rely on validation having filled
 * it. The page's own origin comes from the page controller, which is reached through the parent
 * section.
 */
#include "HXPageLayout.h"

#include "HXBodyLayout.h"
#include "HXSectionInfo.h"

#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <algorithm>

OB_REGISTERS(HXPageLayout);

// Null when the layout has no info or one of another kind; the methods below then fall back to
// empty results, a zero size or the not-found index.
HXModelPageInfo* HXPageLayout::pageInfo() const { return dynamic_cast<HXModelPageInfo*>(info()); }

uint64_t HXPageLayout::relativePageIndex() const {
    HXModelPageInfo* page = pageInfo();
    return page ? page->relativePageIndexInParent() : OBNotFound;
}

// The section is looked up through the parent on each call and not kept, so the answer follows a
// change of parent. Callers have to allow for null.
HXPageController* HXPageLayout::pageController() const {
    auto* parentLayout = dynamic_cast<RVDLayout*>(parent());
    auto* section = parentLayout ? dynamic_cast<HXSectionInfo*>(parentLayout->info()) : nullptr;
    if (!section) {
        OB_REPORT("-[HXPageLayout pageController]", "invalid nil value for '%s'", "parentSection");
        return nullptr;
    }
    return section->pageController();
}

// Reads the info's geometry, not the child layout's, so the child need not be validated first. A
// missing child, info or geometry gives a zero rect.
GFRect HXPageLayout::bodyRectForChildLayout(const RVDLayout* child) const {
    RVDInfo* childInfo = child ? child->info() : nullptr;
    return childInfo && childInfo->geometry() ? childInfo->geometry()->boundsBeforeRotation() : GFRect{};
}

std::vector<Ref<OBObject>> HXPageLayout::floatingDrawableInfos() const {
    HXModelPageInfo* page = pageInfo();
    return page ? page->floatingDrawables() : std::vector<Ref<OBObject>>{};
}

// Compares by identity: an equal but distinct info does not count as floating.
bool HXPageLayout::isFloatingInfo(const OBObject* candidate) const {
    const auto floating = floatingDrawableInfos();
    return std::any_of(floating.begin(), floating.end(), [&](const Ref<OBObject>& f) { return f.get() == candidate; });
}

// Layouts made here are inserted but not validated. Objects that are no RVDInfo, or that yield no
// layout, are left out, so the result can be shorter than the list of infos.
std::vector<Ref<RVDLayout>> HXPageLayout::floatingDrawableLayouts() {
    std::vector<Ref<RVDLayout>> out;
    for (const Ref<OBObject>& object : floatingDrawableInfos())
        if (auto* drawable = dynamic_cast<RVDInfo*>(object.get()))
            if (RVDLayout* layout = insertChildLayoutForInfo(drawable)) out.emplace_back(layout);
    return out;
}

// Reuses a layout before making one: the layout controller is asked first, then the children are
// searched, which also serves when there is no controller. A new layout goes to the end of the
// children, so the order of calls sets the order on the page. A new body layout is noted in
// _bodyLayouts too, to keep the two lists in step.
RVDLayout* HXPageLayout::insertChildLayoutForInfo(RVDInfo* childInfo) {
    if (RVDLayoutController* controller = layoutController())
        if (RVDLayout* existing = controller->layoutForInfo_childOfLayout(childInfo, this)) return existing;
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* layout = dynamic_cast<RVDLayout*>(child.get()); layout && layout->info() == childInfo) return layout;
    Ref<RVDLayout> layout = newLayoutForInfo(childInfo);
    if (!layout) return nullptr;
    if (auto* body = dynamic_cast<HXBodyLayout*>(layout.get())) _bodyLayouts.emplace_back(body);
    addChild(layout);
    return layout.get();
}

// The layout's own children are updated from its info before it is validated, so validation works
// on the current ones. Without a layout controller the validation is skipped and the layout is
// still returned.
RVDLayout* HXPageLayout::insertValidatedChildLayoutForInfo(RVDInfo* childInfo) {
    RVDLayout* layout = insertChildLayoutForInfo(childInfo);
    if (!layout) return nullptr;
    layout->updateChildrenFromInfo();
    if (RVDLayoutController* controller = layoutController()) controller->validateLayoutWithDependencies(layout);
    return layout;
}

// Gathers the floating drawables, then the bodies, and sorts them into those the drawing order
// lacks and those it holds. With drawables A and B, a body T, and an order holding T and then A,
// the result is B, T, A. Without a drawing order the gathered list is returned as it is.
std::vector<Ref<OBObject>> HXPageLayout::orderedChildInfos() const {
    HXModelPageInfo* page = pageInfo();
    if (!page) return {};
    std::vector<Ref<OBObject>> infos = page->floatingDrawables();
    for (const Ref<HXModelBodyTextInfo>& body : page->modelBodyInfos()) infos.emplace_back(body);
    HXDrawablesZOrder* z = page->drawablesZOrder();
    // What the drawing order does not hold stays behind what it does, in the page's order.
    std::vector<Ref<OBObject>> out;
    for (const Ref<OBObject>& i : infos)
        if (!z || z->zOrderOfDrawable(i.get()) == OBNotFound) out.push_back(i);
    if (z)
        if (auto ordered = z->orderedDrawables(&infos)) out.insert(out.end(), ordered->begin(), ordered->end());
    return out;
}

// The inherited validation runs each time, but the children are built on the first call only.
// Nothing sets the flag back, so a later change to the page info does not rebuild them.
void HXPageLayout::impl_validate() {
    // This method is itself registered under "validate", so the parent class's version has to be
    // asked for explicitly; a plain send would come back here.
    obSendSuper<void>(this, obClassOf<RVDLayout>(), OB_SEL("validate"));
    if (_childLayoutsValid) return;
    // Children inserted earlier, for instance by floatingDrawableLayouts, are dropped together
    // with the body list, so that both are filled again in drawing order.
    setChildren({});
    _bodyLayouts.clear();
    for (const Ref<OBObject>& object : orderedChildInfos()) {
        auto* childInfo = dynamic_cast<RVDInfo*>(object.get());
        if (!childInfo) continue;
        // Bodies are only inserted here and wait for the loop below. Validated on the spot, a body
        // drawn behind a drawable would be handled before that drawable had a layout.
        if (!dynamic_cast<HXModelBodyTextInfo*>(childInfo)) insertValidatedChildLayoutForInfo(childInfo);
        else if (wantsNormalBodyLayouts()) insertChildLayoutForInfo(childInfo);
    }
    if (RVDLayoutController* controller = layoutController())
        for (const Ref<HXBodyLayout>& body : _bodyLayouts) controller->validateLayoutWithDependencies(body.get());
    _childLayoutsValid = true;
}

// A geometry provider, when there is one, decides alone. Otherwise the size comes from the page
// info and the origin from the page controller: a 768 by 1004 page that the controller puts at
// {1536, 0} gets the frame {{1536, 0}, {768, 1004}}. Without a controller the page stands at the
// zero point.
Ref<RVDLayoutGeometry> HXPageLayout::impl_computeLayoutGeometry() {
    if (OBObject* provider = i_layoutGeometryProvider())
        return obSend<Ref<RVDLayoutGeometry>>(provider, OB_SEL("layoutGeometryForLayout:"), static_cast<RVDLayout*>(this));
    HXModelPageInfo* page = pageInfo();
    const GFSize size = page && page->geometry() ? page->geometry()->size() : GFSize{};
    // Carries the size only; the origin is zero because the place of the page is what the
    // controller is asked for.
    const GFRect frame{{0, 0}, size};
    HXPageController* controller = pageController();
    const GFPoint origin = controller ? controller->pageOriginForRelativePageIndex_pageFrame(relativePageIndex(), frame)
                                      : GFPoint{};
    return RVDLayoutGeometry::makeWithFrame({origin, size});
}

// Ties a floating drawable to the bodies inserted up to the time of the call. Bodies and drawables
// anchored in text are not floating and get no additional dependencies.
std::vector<Ref<RVDLayout>> HXPageLayout::impl_additionalDependenciesForChildLayout(RVDLayout* child) {
    if (!child || !isFloatingInfo(child->info())) return {};
    return std::vector<Ref<RVDLayout>>(_bodyLayouts.begin(), _bodyLayouts.end());
}

// The hosting class is looked up by name at run time; if it is not found, or no ancestor or
// delegate conforms to the protocol, the info's own choice stands.
OBClass* HXPageLayout::impl_repClassOverride() {
    RVDLayoutController* controller = layoutController();
    if (controller && controller->ancestorLayoutOfLayout_orDelegateConformingToProtocol(
                          this, "HXPageLayerAndSubviewHostProvider"))
        if (OBClass* hosting = obClassNamed("HXHostingPageRep")) return hosting;
    return info() ? info()->repClass() : nullptr;
}

// The parent section has to be in place by now, since the page controller is reached through it.
void HXPageLayout::impl_wasAddedToLayoutController(RVDLayoutController*) {
    if (HXPageController* controller = pageController()) controller->i_registerPageLayout(this);
}

// The controller is looked up afresh, so the page must still have its section parent here;
// otherwise it would not be unregistered.
void HXPageLayout::impl_willBeRemovedFromLayoutController(RVDLayoutController*) {
    if (HXPageController* controller = pageController()) controller->i_unregisterPageLayout(this);
}

// The first body that knows the child wins. The frame is read only after a body has reported
// success, and no geometry is returned when none does.
Ref<RVDLayoutGeometry> HXPageLayout::layoutGeometryForLayout(RVDLayout* child) {
    GFRect frame;
    for (const Ref<HXBodyLayout>& body : _bodyLayouts)
        if (body->pageFrameOfAnchoredLayout(child, &frame)) return RVDLayoutGeometry::makeWithFrame(frame);
    return {};
}

// A drawable with an owning attachment goes to index 0; any other needs the page's drawing order
// and is not inserted without one. With children at orders 2, 5 and 9, a layout at 7 goes in front
// of the 5 and behind the 9, at index 2, while one at 5 is taken as already present.
void HXPageLayout::addAttachmentLayout(RVDLayout* layout) {
    if (!layout) return;
    auto* drawable = dynamic_cast<RVDDrawableInfo*>(layout->info());
    if (drawable && drawable->owningAttachment()) {
        insertChild_atIndex(Ref<RVDAbstractLayout>(layout), 0);
        layout->updateChildrenFromInfo();
        return;
    }
    HXModelPageInfo* page = pageInfo();
    HXDrawablesZOrder* order = page ? page->drawablesZOrder() : nullptr;
    if (!order) return;
    const uint64_t z = order->zOrderOfDrawable(layout->info());
    // Starts past the last child, so a layout with nothing above it in the order ends up in front.
    size_t at = children().size();
    for (size_t i = 0; i < children().size(); ++i) {
        auto* child = dynamic_cast<RVDLayout*>(children()[i].get());
        // A child the order does not hold reads as not found and never marks the insertion point.
        const uint64_t childZ = child ? order->zOrderOfDrawable(child->info()) : OBNotFound;
        if (childZ == z) return;  // on the page already
        if (childZ != OBNotFound && childZ > z) {
            at = i;
            break;
        }
    }
    insertChild_atIndex(Ref<RVDAbstractLayout>(layout), at);
    layout->updateChildrenFromInfo();
}

// Takes the smallest index, not the first one found, because the bodies are listed in drawing
// order, which need not be text order. Answers of 120 and 40 give 40.
uint64_t HXPageLayout::firstBodyCharacterIndexOverlappingPageRect(GFRect rect) const {
    uint64_t best = OBNotFound;
    for (const Ref<HXBodyLayout>& body : _bodyLayouts) {
        const uint64_t index = body->firstCharacterIndexOverlappingPageRect(rect);
        if (index != OBNotFound) best = std::min(best, index);
    }
    return best;
}

// An index just past the text still has a place: if the last listed body with text covers {100,
// 30}, index 130 takes the origin of character 129. Any other index outside the bodies is reported
// and gives the zero point; a page without text gives the zero point with no report.
GFPoint HXPageLayout::originOfCharacterIndex(uint64_t index) const {
    HXBodyLayout* lastNonEmpty = nullptr;
    for (const Ref<HXBodyLayout>& body : _bodyLayouts) {
        const OBRange range = body->columnRange();
        if (!range.isNotFound() && range.contains(index)) return body->pageOriginOfCharacterIndex(index);
        if (!range.isNotFound() && range.length > 0) lastNonEmpty = body.get();
    }
    if (!lastNonEmpty) return {};
    if (index > 0 && lastNonEmpty->columnRange().contains(index - 1))
        return lastNonEmpty->pageOriginOfCharacterIndex(index - 1);
    OB_REPORT("-[HXPageLayout originOfCharacterIndex:]", "Couldn't find character on page");
    return {};
}

void HXPageLayout::obRegister(OBRegistry& r) {
    using C = HXPageLayout;
    // The private impl_ methods are reached through the dispatched entries, by selector, so a
    // further override of that kind needs its own entry here.
    r.def<C, RVDLayout>("HXPageLayout")
        .adopts("RVDLayoutGeometryProvider")
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("relativePageIndex", &C::relativePageIndex)
        .exposed("pageIndex", &C::pageIndex)
        .exposed("bodyRectForChildLayout:", &C::bodyRectForChildLayout)
        .exposed("floatingDrawableInfos", &C::floatingDrawableInfos)
        .exposed("floatingDrawableLayouts", &C::floatingDrawableLayouts)
        .exposed("addAttachmentLayout:", &C::addAttachmentLayout)
        .exposed("pageLayout", &C::pageLayout)
        .exposed("firstBodyCharacterIndexOverlappingPageRect:", &C::firstBodyCharacterIndexOverlappingPageRect)
        .exposed("originOfCharacterIndex:", &C::originOfCharacterIndex)
        .exposed("insertValidatedChildLayoutForInfo:", &C::insertValidatedChildLayoutForInfo)
        .exposed("wantsNormalBodyLayouts", &C::wantsNormalBodyLayouts)
        .dispatched("validate", &C::impl_validate)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .dispatched("dependentsRelyOnSize", &C::impl_dependentsRelyOnSize)
        .dispatched("additionalDependenciesForChildLayout:", &C::impl_additionalDependenciesForChildLayout)
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .dispatched("wasAddedToLayoutController:", &C::impl_wasAddedToLayoutController)
        .dispatched("willBeRemovedFromLayoutController:", &C::impl_willBeRemovedFromLayoutController);
}
