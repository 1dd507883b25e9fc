#pragma once
// The layout of one page of a content node: a body layout for each body text
// box and a layout for each floating drawable, in the page's drawing order,
// built once on the first validation. It stands where its page controller puts
// the page and registers with that controller while it is in a layout controller.

#include "app/textbook/layout/HXBodyLayout.h"
#include "app/textbook/layout/HXPageController.h"

#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <cstdint>
#include <vector>

class HXModelPageInfo;
class OBRegistry;

class HXPageLayout : public RVDLayout, public RVDLayoutGeometryProvider {
public:
    static Ref<HXPageLayout> make() { return adopt(new HXPageLayout()); }

    HXModelPageInfo* pageInfo() const;
    uint64_t relativePageIndex() const;
    uint64_t pageIndex() const { return relativePageIndex(); }
    // From the parent section's info; reported and none when the parent is no section.
    HXPageController* pageController() const;
    std::vector<Ref<HXBodyLayout>> bodyLayouts() const { return _bodyLayouts; }
    virtual GFRect bodyRectForChildLayout(const RVDLayout* child) const;
    std::vector<Ref<OBObject>> floatingDrawableInfos() const;
    // The layouts of the floating drawables, made (and inserted) where missing.
    std::vector<Ref<RVDLayout>> floatingDrawableLayouts();
    // An anchored drawable's layout, inserted by drawing order (behind all for an attachment's own).
    void addAttachmentLayout(RVDLayout* layout);
    HXPageLayout* pageLayout() { return this; }
    // The not-found index when no body shows text in the rect.
    uint64_t firstBodyCharacterIndexOverlappingPageRect(GFRect rect) const;
    GFPoint originOfCharacterIndex(uint64_t index) const;
    RVDLayout* insertValidatedChildLayoutForInfo(RVDInfo* info);
    virtual bool wantsNormalBodyLayouts() const { return true; }
    // RVDLayoutGeometryProvider: a drawable anchored in a body's text stands where that text put it.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

protected:
    HXPageLayout() = default;
    // In drawing order; a kind of page that makes its own body layouts appends them here.
    std::vector<Ref<HXBodyLayout>> _bodyLayouts;

private:
    void impl_validate();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout() { return {}; }  // built by validate, once
    bool impl_dependentsRelyOnSize() { return true; }
    std::vector<Ref<RVDLayout>> impl_additionalDependenciesForChildLayout(RVDLayout* child);
    OBClass* impl_repClassOverride();
    void impl_wasAddedToLayoutController(RVDLayoutController* controller);
    void impl_willBeRemovedFromLayoutController(RVDLayoutController* controller);

    std::vector<Ref<OBObject>> orderedChildInfos() const;
    RVDLayout* insertChildLayoutForInfo(RVDInfo* info);
    bool isFloatingInfo(const OBObject* info) const;

    bool _childLayoutsValid = false;
};
