/*
 * Places a textbook section on its canvas and answers a text source's question about font size.
 * Both answers are looked up on each call, from the layout's info to its page controller, with no
 * copy kept here. Either link may be absent, so the results fall back to an empty rect or 0.
 * Anchoring is applied twice, once when the geometry is computed and again when one is set.
 */
#include "HXSectionLayout.h"

#include "HXSectionInfo.h"

#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <algorithm>

OB_REGISTERS(HXSectionLayout);

// The base drops the children as it is torn down; a dispatched send here would retain a dying object.
HXSectionLayout::~HXSectionLayout() = default;

// Null both when there is no info and when the info is of another class, so callers test the
// result.
HXSectionInfo* HXSectionLayout::sectionInfo() const { return dynamic_cast<HXSectionInfo*>(info()); }

Ref<RVDLayoutGeometry> HXSectionLayout::impl_computeLayoutGeometry() {
    HXSectionInfo* section = sectionInfo();
    HXPageController* controller = section ? section->pageController() : nullptr;
    // Standardizing comes first because a negative width would slip through the upper bound below:
    // x 10 with width -4 becomes x 6 with width 4. It can move the origin, so the anchored case
    // sets the origin afterwards.
    GFRect frame = GFRectStandardize(controller ? controller->i_rectForSectionLayout() : GFRect{});
    if (section && section->anchorAtOrigin()) frame.origin = {0, 0};
    // A long lesson reaches past the largest layout size. Its section draws nothing itself: it keeps its place at
    // that size, and its pages, laid out where they stand, carry the canvas on to them.
    frame.size.width = std::min(frame.size.width, RVDMaximumDrawableDimension);
    frame.size.height = std::min(frame.size.height, RVDMaximumDrawableDimension);
    return RVDLayoutGeometry::makeWithFrame(frame);
}

void HXSectionLayout::impl_setGeometry(Ref<RVDLayoutGeometry> geometry) {
    HXSectionInfo* section = sectionInfo();
    // An anchored section takes only the size from the incoming geometry and replaces its
    // transform. A null geometry goes on to the base as it is.
    if (geometry && section && section->anchorAtOrigin())
        geometry = RVDLayoutGeometry::makeWithSize_transform(geometry->size(), GFAffineTransformIdentity);
    obSendSuper<void>(this, obClassOf<RVDContainerLayout>(), OB_SEL("setGeometry:"), geometry);
}

std::vector<Ref<RVDLayout>> HXSectionLayout::dependentLayouts() const {
    RVDAbstractLayout* p = parent();
    if (!p) return {};
    const auto& siblings = p->children();
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == this; });
    // The first test guards the increment, since an end iterator must not be advanced. Of three
    // children, the second yields the third and the third yields nothing.
    if (it == siblings.end() || ++it == siblings.end()) return {};
    // Only the immediate neighbour counts: if it is no RVDLayout the result is empty, and the
    // search does not go on past it.
    auto* next = dynamic_cast<RVDLayout*>(it->get());
    return next ? std::vector<Ref<RVDLayout>>{Ref<RVDLayout>(next)} : std::vector<Ref<RVDLayout>>{};
}

uint64_t HXSectionLayout::fontSizeForTextSource(OBObject*) const {
    HXSectionInfo* section = sectionInfo();
    HXPageController* controller = section ? section->pageController() : nullptr;
    HXPresentationType* type = controller ? controller->presentationType() : nullptr;
    return type ? type->fontSize() : 0;
}

void HXSectionLayout::obRegister(OBRegistry& r) {
    // The base named here must stay the class that the setGeometry: override sends to as super.
    r.def<HXSectionLayout, RVDContainerLayout>("HXSectionLayout")
        .exposed("sectionLayout", &HXSectionLayout::sectionLayout)
        .exposed("dependentLayouts", &HXSectionLayout::dependentLayouts)
        .exposed("capturedInfoPositionForAttachment", &HXSectionLayout::capturedInfoPositionForAttachment)
        .exposed("shouldFilterTextSource:", &HXSectionLayout::shouldFilterTextSource)
        .exposed("useApplicationFontScaleForTextSource:", &HXSectionLayout::useApplicationFontScaleForTextSource)
        .exposed("fontSizeForTextSource:", &HXSectionLayout::fontSizeForTextSource)
        .dispatched("computeLayoutGeometry", &HXSectionLayout::impl_computeLayoutGeometry)
        .dispatched("setGeometry:", &HXSectionLayout::impl_setGeometry);
}
