#pragma once
// The layout of a section: its frame is the page controller's section rect (at
// the origin when the section is anchored there), its children the page
// layouts of the pages shown. The next section depends on it, so a change of
// its size moves the one after it.

#include "platform/frameworks/rvreading/layout/RVDContainerLayout.h"

#include <cstdint>
#include <vector>

class HXSectionInfo;
class OBRegistry;

class HXSectionLayout : public RVDContainerLayout {
public:
    static Ref<HXSectionLayout> make() { return adopt(new HXSectionLayout()); }
    ~HXSectionLayout() override;

    HXSectionInfo* sectionInfo() const;
    HXSectionLayout* sectionLayout() { return this; }
    // The layout after this one among its parent's children; none for the last.
    std::vector<Ref<RVDLayout>> dependentLayouts() const;
    GFPoint capturedInfoPositionForAttachment() const { return {}; }
    bool shouldFilterTextSource(OBObject*) const { return true; }
    bool useApplicationFontScaleForTextSource(OBObject*) const { return true; }
    uint64_t fontSizeForTextSource(OBObject* source) const;

    static void obRegister(OBRegistry&);

protected:
    HXSectionLayout() = default;

private:
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    void impl_setGeometry(Ref<RVDLayoutGeometry> geometry);
};
