/*
 * Implements the stored state of a drawable and registers its selectors with the object runtime.
 * The attachment accessors and the placement questions send a selector, and the registration binds
 * that selector to the matching impl_ method, so callers go through dispatch and not straight to
 * the members. Whether the drawable floats depends on the owning attachment alone, while anchored
 * and inline need both an owner and the matching placement.
 */
#include "RVDDrawableInfo.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"

OB_REGISTERS(RVDDrawableInfo);

Ref<RVDDrawableInfo> RVDDrawableInfo::makeWithContext_geometry(RVPObjectContext* context,
                                                               Ref<RVDInfoGeometry> geometry) {
    return adopt(new RVDDrawableInfo(context, std::move(geometry)));
}

OBObject* RVDDrawableInfo::owningAttachment() { return obSend<OBObject*>(this, OB_SEL("owningAttachment")); }
void RVDDrawableInfo::setOwningAttachment(OBObject* attachment) {
    obSend<void>(this, OB_SEL("setOwningAttachment:"), attachment);
}
// Held weakly, so the drawable does not keep its attachment alive. Once the attachment is gone the
// getter gives null and the drawable counts as floating again.
void RVDDrawableInfo::impl_setOwningAttachment(OBObject* attachment) {
    willModify();
    _owningAttachment = Weak<OBObject>(attachment);
}

// Does not touch the attachment. Inline placement without an owner still reads as floating, and an
// owned drawable whose placement is floating is neither floating, anchored nor inline.
void RVDDrawableInfo::setPlacement(Placement placement) {
    willModify();
    _placement = placement;
}

void RVDDrawableInfo::setHyperlinkURL(std::string url) {
    willModify();
    _hyperlinkURL = std::move(url);
}

void RVDDrawableInfo::setExteriorTextWrap(Ref<RVDExteriorTextWrap> wrap) {
    willModify();
    _exteriorTextWrap = std::move(wrap);
}

bool RVDDrawableInfo::isFloatingAboveText() { return obSend<bool>(this, OB_SEL("isFloatingAboveText")); }
bool RVDDrawableInfo::isAnchoredToText() { return obSend<bool>(this, OB_SEL("isAnchoredToText")); }
bool RVDDrawableInfo::isInlineWithText() { return obSend<bool>(this, OB_SEL("isInlineWithText")); }
// The implementation asks the anchored and inline questions through dispatch again, so a class
// that answers those differently changes this answer too.
bool RVDDrawableInfo::isAttachedToBodyText() { return obSend<bool>(this, OB_SEL("isAttachedToBodyText")); }

void RVDDrawableInfo::obRegister(OBRegistry& r) {
    // Anything that can stand in for an info answers its owning attachment.
    r.protocol("RVDInfo").required<OBObject*()>("owningAttachment");
    // Whether the reader may move or resize the drawable: a lock the book set (reps of a locked drawable say so).
    static const char kLocked = 0;
    // The lock has no member of its own: it is a value associated with the object, keyed by the
    // address of kLocked, whose content is never read.
    r.def<RVDDrawableInfo, RVDInfo>("RVDDrawableInfo")
        .adopts("RVDInfo")
        .function("isLocked", +[](OBObject* self, OBSel) { return obGetAssociatedObject(self, &kLocked).boolValue(); })
        .function("setLocked:", +[](OBObject* self, OBSel, bool locked) {
            // Announced before the associated value changes, as the other setters here do for
            // their members.
            static_cast<RVDDrawableInfo*>(self)->willModify();
            // Unlocking stores an empty value instead of false.
            obSetAssociatedObject(self, &kLocked, locked ? OBValue(true) : OBValue());
        })
        .dispatched("parentInfo", &RVDDrawableInfo::impl_drawableParentInfo)
        .property("hyperlinkURL", &RVDDrawableInfo::hyperlinkURL, &RVDDrawableInfo::setHyperlinkURL)
        .property("exteriorTextWrap", &RVDDrawableInfo::exteriorTextWrap, &RVDDrawableInfo::setExteriorTextWrap)
        .property("accessibilityDescription", &RVDDrawableInfo::accessibilityDescription,
                  &RVDDrawableInfo::setAccessibilityDescription)
        // The book's texts by key, as the screen reader reads them when there is no description.
        .function("accessibilityDescriptions", +[](OBObject* self, OBSel) {
            OBDictionary texts;
            for (const auto& [key, text] : static_cast<RVDDrawableInfo*>(self)->accessibilityDescriptions()) texts.set(key, OBValue(text));
            return texts;
        })
        .property("comment", &RVDDrawableInfo::comment, &RVDDrawableInfo::setComment)
        .dispatched("owningAttachment", &RVDDrawableInfo::impl_owningAttachment)
        .dispatched("setOwningAttachment:", &RVDDrawableInfo::impl_setOwningAttachment)
        .dispatched("isFloatingAboveText", &RVDDrawableInfo::impl_isFloatingAboveText)
        .dispatched("isAnchoredToText", &RVDDrawableInfo::impl_isAnchoredToText)
        .dispatched("isInlineWithText", &RVDDrawableInfo::impl_isInlineWithText)
        .dispatched("isAttachedToBodyText", &RVDDrawableInfo::impl_isAttachedToBodyText);
}
