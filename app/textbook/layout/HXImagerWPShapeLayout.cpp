/*
 * Widens a text box's culling frame to take in its laid-out lines. The frame starts as the base
 * layout's answer and is joined with the bounds of each text column, so it can grow but not
 * shrink.
 */
#include "HXImagerWPShapeLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

OB_REGISTERS(HXImagerWPShapeLayout);

Ref<HXImagerWPShapeLayout> HXImagerWPShapeLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXImagerWPShapeLayout> layout = adopt(new HXImagerWPShapeLayout());
    layout->initWithInfo(info);
    return layout;
}

GFRect HXImagerWPShapeLayout::impl_frameForCulling() {
    // The send starts at RVWPShapeLayout, so it does not come back into this override.
    GFRect frame = obSendSuper<GFRect>(this, obClassOf<RVWPShapeLayout>(), OB_SEL("frameForCulling"));
    RVWPLayout* text = containedLayout();
    auto* shape = dynamic_cast<RVWPShapeInfo*>(info());
    if (!text || !shape || !shape->containedStorage() || shape->containedStorage()->length() == 0) return frame;
    // The text layout culls by its box; its lines may run past it.
    for (const Ref<RVWPColumn>& column : text->columns()) {
        const GFRect lines = column->typographicBounds();
        if (!GFRectIsNull(lines)) frame = GFRectUnion(frame, text->rectInRoot(lines));
    }
    return frame;
}

void HXImagerWPShapeLayout::obRegister(OBRegistry& r) {
    r.def<HXImagerWPShapeLayout, RVWPShapeLayout>("HXImagerWPShapeLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXImagerWPShapeLayout())); })
        .dispatched("frameForCulling", &HXImagerWPShapeLayout::impl_frameForCulling);
}
