/*
 * Registers the drawable attachment, with a message that sets its drawable after construction.
 */
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPDrawableAttachment);

void RVWPDrawableAttachment::obRegister(OBRegistry& r) {
    r.def<RVWPDrawableAttachment, RVWPAttachment>("RVWPDrawableAttachment")
        .exposed("drawable", &RVWPDrawableAttachment::drawable)
        .exposed("isAnchored", &RVWPDrawableAttachment::isAnchored)
        // An inline placeholder read before its drawable receives it.
        .function("attachDrawable:", +[](OBObject* self, OBSel, OBObject* drawable) {
            // Replaces whatever drawable was held, while the anchored flag stays as constructed.
            // The cast relies on the message being registered for this class.
            static_cast<RVWPDrawableAttachment*>(self)->_drawableObject = Ref<OBObject>(drawable);
        });
}
