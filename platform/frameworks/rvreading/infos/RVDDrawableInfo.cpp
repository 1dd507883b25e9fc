#include "RVDDrawableInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDDrawableInfo);

Ref<RVDDrawableInfo> RVDDrawableInfo::makeWithContext_geometry(RVPObjectContext* context,
                                                               Ref<RVDInfoGeometry> geometry) {
    return adopt(new RVDDrawableInfo(context, std::move(geometry)));
}

OBObject* RVDDrawableInfo::owningAttachment() { return obSend<OBObject*>(this, OB_SEL("owningAttachment")); }
void RVDDrawableInfo::setOwningAttachment(OBObject* attachment) {
    obSend<void>(this, OB_SEL("setOwningAttachment:"), attachment);
}
void RVDDrawableInfo::impl_setOwningAttachment(OBObject* attachment) {
    willModify();
    _owningAttachment = Weak<OBObject>(attachment);
}

void RVDDrawableInfo::setPlacement(Placement placement) {
    willModify();
    _placement = placement;
}

bool RVDDrawableInfo::isFloatingAboveText() { return obSend<bool>(this, OB_SEL("isFloatingAboveText")); }
bool RVDDrawableInfo::isAnchoredToText() { return obSend<bool>(this, OB_SEL("isAnchoredToText")); }
bool RVDDrawableInfo::isInlineWithText() { return obSend<bool>(this, OB_SEL("isInlineWithText")); }
bool RVDDrawableInfo::isAttachedToBodyText() { return obSend<bool>(this, OB_SEL("isAttachedToBodyText")); }

void RVDDrawableInfo::obRegister(OBRegistry& r) {
    r.def<RVDDrawableInfo, RVDInfo>("RVDDrawableInfo")
        .dispatched("owningAttachment", &RVDDrawableInfo::impl_owningAttachment)
        .dispatched("setOwningAttachment:", &RVDDrawableInfo::impl_setOwningAttachment)
        .dispatched("isFloatingAboveText", &RVDDrawableInfo::impl_isFloatingAboveText)
        .dispatched("isAnchoredToText", &RVDDrawableInfo::impl_isAnchoredToText)
        .dispatched("isInlineWithText", &RVDDrawableInfo::impl_isInlineWithText)
        .dispatched("isAttachedToBodyText", &RVDDrawableInfo::impl_isAttachedToBodyText);
}
