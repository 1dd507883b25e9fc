#pragma once
// Where a text box's text put a drawable standing inline in it: the drawable's
// layout, its size as it measured itself before the text was laid out, and the
// place its line gave it (the drawable's top left, in the text's coordinates).

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/textlayout/RVWPAttachmentLayout.h"

class OBRegistry;

class RVWPInlineDrawablePlacement : public OBObject, public RVWPAttachmentLayout {
public:
    static Ref<RVWPInlineDrawablePlacement> makeWithLayout(RVDLayout* layout);

    RVDLayout* layout() const noexcept { return _layout.get(); }
    // The geometry the layout takes on its own (at its own origin); a size that is not finite or
    // positive takes no room.
    void setNaturalGeometry(Ref<RVDLayoutGeometry> geometry);
    // The natural geometry moved to the place the text gave it; none before it is placed.
    Ref<RVDLayoutGeometry> placedGeometry() const;

    GFSize attachmentLayoutSize() override;
    // A new place invalidates the layout, so it moves there on its next validation.
    void setAttachmentLayoutPosition(GFPoint position) override;

    static void obRegister(OBRegistry&);

private:
    explicit RVWPInlineDrawablePlacement(RVDLayout* layout) : _layout(layout) {}
    Ref<RVDLayout> _layout;
    Ref<RVDLayoutGeometry> _natural;
    GFPoint _position{};
    bool _placed = false;
};
