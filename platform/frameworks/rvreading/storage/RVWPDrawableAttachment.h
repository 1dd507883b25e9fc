#pragma once
// An attachment that holds a drawable (an image, a shape), inline in its line or
// anchored at its character.

#include "platform/frameworks/rvreading/storage/RVWPAttachment.h"

class RVWPDrawableAttachment : public RVWPAttachment {
public:
    static Ref<RVWPDrawableAttachment> makeWithContext_drawable_isAnchored(RVPObjectContext* context, Ref<OBObject> drawable,
                                                                          bool anchored) {
        return adopt(new RVWPDrawableAttachment(context, std::move(drawable), anchored));
    }
    const Ref<OBObject>& drawable() const noexcept { return _drawableObject; }
    bool isAnchored() const noexcept { return _anchored; }
    static void obRegister(OBRegistry&);

private:
    RVWPDrawableAttachment(RVPObjectContext* context, Ref<OBObject> drawable, bool anchored)
        : RVWPAttachment(context), _drawableObject(std::move(drawable)), _anchored(anchored) {
        _drawable = true;
    }
    Ref<OBObject> _drawableObject;
    bool _anchored;
};
