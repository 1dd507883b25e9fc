#pragma once
// The text layout of one portion of a glossary entry (header, definition, related terms, index links). Its
// entry places it: the text is laid out the column's width, its height growing with the text, and a change
// of that height has the entry stacked again. The definition's text wraps around the floating drawables
// through the entry's wrap controller.

#include "platform/frameworks/rvreading/layout/RVWPLayout.h"

#include <memory>
#include <vector>

class HXGlossaryLayoutRequirementsProvider;
class HXGlossaryTextWrapAdapter;
class OBRegistry;
class RVWPStorage;

class HXGlossaryWPLayout : public RVWPLayout {
public:
    // The text of the part (a storage), with no info of its own.
    static Ref<HXGlossaryWPLayout> makeWithPart(RVWPStorage* part);
    ~HXGlossaryWPLayout() override;

    RVWPStorage* part() const noexcept { return mPart.get(); }
    // Not held: the entry layout sets itself and clears itself when it goes.
    HXGlossaryLayoutRequirementsProvider* layoutRequirementsProvider() const noexcept { return mLayoutRequirementsProvider; }
    void setLayoutRequirementsProvider(HXGlossaryLayoutRequirementsProvider* provider) { mLayoutRequirementsProvider = provider; }
    // The layouts this one is laid out after; none without a provider.
    std::vector<Ref<RVDLayout>> reliedOnLayouts();
    // Once laid out, its height is the text's; before, the entry uses the portion's default height.
    bool hasLaidOutText() const noexcept { return mLaidOut; }

    RVWPTextWrap* textWrapper() override;

    static void obRegister(OBRegistry&);

private:
    HXGlossaryWPLayout() = default;
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    RVWPStorage* impl_storage() { return mPart.get(); }
    OBClass* impl_repClassOverride();

    Ref<RVWPStorage> mPart;
    HXGlossaryLayoutRequirementsProvider* mLayoutRequirementsProvider = nullptr;
    std::unique_ptr<HXGlossaryTextWrapAdapter> mWrapAdapter;
    bool mLaidOut = false;
};
