#pragma once
// An info the canvas draws as one object: floating on a page, or anchored to or
// inline with the text of the attachment that owns it.

#include "platform/frameworks/rvreading/infos/RVDInfo.h"

#include <cstdint>

class RVDDrawableInfo : public RVDInfo {
public:
    enum Placement : uint32_t { RVDPlacementFloating = 0, RVDPlacementAnchored = 1, RVDPlacementInline = 2 };

    // "initWithContext:geometry:"
    static Ref<RVDDrawableInfo> makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);

    // The text attachment that owns the drawable, none when it floats.
    OBObject* owningAttachment();                    // "owningAttachment", dispatched
    void setOwningAttachment(OBObject* attachment);  // "setOwningAttachment:", dispatched, not retained
    Placement placement() const noexcept { return _placement; }
    void setPlacement(Placement placement);           // sends willModify

    bool isFloatingAboveText();  // "isFloatingAboveText": no owning attachment
    bool isAnchoredToText();     // "isAnchoredToText"
    bool isInlineWithText();     // "isInlineWithText"
    bool isAttachedToBodyText(); // "isAttachedToBodyText": owned and anchored or inline

    static void obRegister(OBRegistry&);

protected:
    RVDDrawableInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) : RVDInfo(context, std::move(geometry)) {}

private:
    OBObject* impl_owningAttachment() { return _owningAttachment.lock().get(); }
    void impl_setOwningAttachment(OBObject* attachment);
    bool impl_isFloatingAboveText() { return owningAttachment() == nullptr; }
    bool impl_isAnchoredToText() { return owningAttachment() && _placement == RVDPlacementAnchored; }
    bool impl_isInlineWithText() { return owningAttachment() && _placement == RVDPlacementInline; }
    bool impl_isAttachedToBodyText() { return isAnchoredToText() || isInlineWithText(); }

    Weak<OBObject> _owningAttachment;
    Placement _placement = RVDPlacementFloating;
};
