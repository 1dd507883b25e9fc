#pragma once
// One content node in flow as a section: its one page is the node's flow page
// for the section's presentation type, found when the canvas first asks for
// its children. Laid out by a flow section layout, shown by a flow section rep.

#include "app/textbook/layout/HXSectionInfo.h"

#include "app/textbook/model/HXPresentationType.h"

class OBRegistry;

class HXFlowSectionInfo : public HXSectionInfo {
public:
    static Ref<HXFlowSectionInfo> make() { return adopt(new HXFlowSectionInfo()); }

    HXPresentationType* presentationType() const noexcept { return _presentationType.get(); }
    void setPresentationType(HXPresentationType* type) { _presentationType = Ref<HXPresentationType>(type); }

    // The node's page at index 0 for the type, taken once; a copy of the pages.
    std::vector<Ref<OBObject>> childInfos() override;

    static void obRegister(OBRegistry&);

private:
    HXFlowSectionInfo() = default;
    OBClass* impl_layoutClass() { return classNamed("HXFlowSectionLayout"); }
    OBClass* impl_repClass() { return classNamed("HXFlowSectionRep"); }

    Ref<HXPresentationType> _presentationType;
};
