#include "app/textbook/glossary/layout/HXGlossaryWPLayout.h"

#include "app/textbook/glossary/layout/HXGlossaryEntryLayout.h"
#include "app/textbook/glossary/layout/HXGlossaryLayoutRequirementsProvider.h"
#include "app/textbook/glossary/layout/HXGlossaryTextWrapController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXGlossaryWPLayout);

Ref<HXGlossaryWPLayout> HXGlossaryWPLayout::makeWithPart(RVWPStorage* part) {
    Ref<HXGlossaryWPLayout> layout = adopt(new HXGlossaryWPLayout());
    layout->initWithInfo(nullptr);
    layout->mPart = Ref<RVWPStorage>(part);
    return layout;
}

HXGlossaryWPLayout::~HXGlossaryWPLayout() = default;

std::vector<Ref<RVDLayout>> HXGlossaryWPLayout::reliedOnLayouts() {
    return mLayoutRequirementsProvider ? mLayoutRequirementsProvider->reliedOnLayoutsForLayout(this) : std::vector<Ref<RVDLayout>>{};
}

RVWPTextWrap* HXGlossaryWPLayout::textWrapper() {
    auto* entry = dynamic_cast<HXGlossaryEntryLayout*>(parent());
    if (!entry) return RVWPLayout::textWrapper();
    // Asked once per fill of the text, so the previous fill's wrapper is done with.
    mWrapAdapter = std::make_unique<HXGlossaryTextWrapAdapter>(this, entry->textWrapper());
    return mWrapAdapter.get();
}

// The text's own rep (the book's text rep for a book's storage) when it is there; the engine's otherwise.
OBClass* HXGlossaryWPLayout::impl_repClassOverride() {
    auto* entry = dynamic_cast<HXGlossaryEntryLayout*>(parent());
    OBClass* own = entry ? entry->repClassForTextLayout(this) : nullptr;
    return own ? own : obSendSuper<OBClass*>(this, obClassOf<RVWPLayout>(), OB_SEL("repClassOverride"));
}

Ref<RVDLayoutGeometry> HXGlossaryWPLayout::impl_computeLayoutGeometry() {
    auto* entry = dynamic_cast<HXGlossaryEntryLayout*>(parent());
    if (!entry) return obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<RVWPLayout>(), OB_SEL("computeLayoutGeometry"));
    // Placed before the text is laid: the wrap measures its lines where the text stands.
    const GFRect before = entry->placedFrameForTextLayout_textSize(this, geometry()->size());
    setGeometry(RVDLayoutGeometry::makeWithFrame(before));
    const GFSize laid = layoutTextInSize({before.size.width, 0}, true);
    double height = std::isfinite(laid.height) && laid.height > 0 ? laid.height : 0;
    height = std::min(height, entry->maxAutoGrowHeightForTextLayout(this));
    const GFRect frame = entry->placedFrameForTextLayout_textSize(this, {before.size.width, height});
    const bool heightChanged = !mLaidOut || geometry()->size().height != frame.size.height;
    mLaidOut = true;
    // The entry stacks its portions by their heights: a new height has it stacked again.
    if (heightChanged) entry->invalidate();
    return RVDLayoutGeometry::makeWithFrame(frame);
}

void HXGlossaryWPLayout::obRegister(OBRegistry& r) {
    using C = HXGlossaryWPLayout;
    r.def<C, RVWPLayout>("HXGlossaryWPLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXGlossaryWPLayout())); })
        .exposed("reliedOnLayouts", &C::reliedOnLayouts)
        .dispatched("storage", &C::impl_storage)
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry);
}
