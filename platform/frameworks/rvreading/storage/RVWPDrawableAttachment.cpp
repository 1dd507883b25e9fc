#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPDrawableAttachment);

void RVWPDrawableAttachment::obRegister(OBRegistry& r) {
    r.def<RVWPDrawableAttachment, RVWPAttachment>("RVWPDrawableAttachment")
        .exposed("drawable", &RVWPDrawableAttachment::drawable)
        .exposed("isAnchored", &RVWPDrawableAttachment::isAnchored);
}
