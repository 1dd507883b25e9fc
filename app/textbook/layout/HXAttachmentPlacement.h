#pragma once
// Where the text engine put a drawable attached to body text: the drawable's
// layout (owned: the body keeps every layout it made for its attachments), its
// size for the line, and the position the engine gives it once its line is
// placed, in the body's coordinates. The body (inline) or the page (anchored)
// places the layout there.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPAttachmentLayout.h"

class OBRegistry;

class HXAttachmentPlacement : public OBObject, public RVWPAttachmentLayout {
public:
    static Ref<HXAttachmentPlacement> makeWithLayout_anchored(Ref<RVDLayout> layout, bool anchored);

    RVDLayout* layout() const noexcept { return _layout.get(); }
    bool isAnchored() const noexcept { return _anchored; }
    bool isPlaced() const noexcept { return _placed; }
    // The frame in the body's coordinates; only once placed.
    GFRect frame() const;
    // Not placed again until the engine lays its line out anew.
    void forgetPosition() { _placed = false; }

    // RVWPAttachmentLayout: the drawable's own size; a new position moves the layout there.
    GFSize attachmentLayoutSize() override;
    void setAttachmentLayoutPosition(GFPoint position) override;

    static void obRegister(OBRegistry&);

private:
    HXAttachmentPlacement(Ref<RVDLayout> layout, bool anchored) : _layout(std::move(layout)), _anchored(anchored) {}
    GFSize drawableSize() const;
    Ref<RVDLayout> _layout;
    bool _anchored;
    bool _placed = false;
    GFPoint _position{};
};
