#pragma once
// An info the canvas draws as one object: floating on a page, or anchored to or
// inline with the text of the attachment that owns it.

#include "platform/frameworks/rvreading/infos/RVDInfo.h"

#include <cstdint>
#include <map>
#include <string>

#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"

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

    // Where a press on the drawable leads; empty for none.
    const std::string& hyperlinkURL() const noexcept { return _hyperlinkURL; }  // "hyperlinkURL"
    void setHyperlinkURL(std::string url);                                        // sends willModify
    // How body text flows around it; none keeps text off its whole frame's lines only
    // when the drawable floats, and never wraps an inline one.
    RVDExteriorTextWrap* exteriorTextWrap() const noexcept { return _exteriorTextWrap.get(); }
    void setExteriorTextWrap(Ref<RVDExteriorTextWrap> wrap);
    const std::string& accessibilityDescription() const noexcept { return _accessibilityDescription; }
    void setAccessibilityDescription(std::string text) { _accessibilityDescription = std::move(text); }
    // Accessibility texts by key ("alternateText", "container", "siblingTitle"), as a book's markup gives them.
    const std::map<std::string, std::string>& accessibilityDescriptions() const noexcept { return _accessibilityDescriptions; }
    void setAccessibilityDescription_forKey(std::string text, const std::string& key) {
        _accessibilityDescriptions[key] = std::move(text);
    }
    const std::string& comment() const noexcept { return _comment; }
    void setComment(std::string text) { _comment = std::move(text); }

    static void obRegister(OBRegistry&);

protected:
    RVDDrawableInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) : RVDInfo(context, std::move(geometry)) {}

private:
    RVDInfo* impl_drawableParentInfo() { return storedParentInfo(); }
    OBObject* impl_owningAttachment() { return _owningAttachment.lock().get(); }
    void impl_setOwningAttachment(OBObject* attachment);
    bool impl_isFloatingAboveText() { return owningAttachment() == nullptr; }
    bool impl_isAnchoredToText() { return owningAttachment() && _placement == RVDPlacementAnchored; }
    bool impl_isInlineWithText() { return owningAttachment() && _placement == RVDPlacementInline; }
    bool impl_isAttachedToBodyText() { return isAnchoredToText() || isInlineWithText(); }

    Weak<OBObject> _owningAttachment;
    Placement _placement = RVDPlacementFloating;
    std::string _hyperlinkURL;
    Ref<RVDExteriorTextWrap> _exteriorTextWrap;
    std::string _accessibilityDescription;
    std::string _comment;
    std::map<std::string, std::string> _accessibilityDescriptions;
};
