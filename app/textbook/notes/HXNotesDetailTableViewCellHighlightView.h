#pragma once
// Shows a note's drawn passage in a notes row: the normal drawing, or the narrower editing one while the table
// edits, cross-fading between them. Its intrinsic size fits both, so the row keeps its height either way.

#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

class OBRegistry;

class HXNotesDetailTableViewCellHighlightView : public UXView {
public:
    static constexpr double kFadeDuration = 0.25;

    static Ref<HXNotesDetailTableViewCellHighlightView> make(GFRect frame = GFRectZero) {
        return makeWithFrame<HXNotesDetailTableViewCellHighlightView>(frame);
    }
    // The selector keeps the system's spelling.
    void populateWithHighlgihtLayer_editingHighlightLayer(UXLayer* highlight, UXLayer* editingHighlight);
    bool isEditing() const noexcept { return mEditing; }
    void setEditing_animated(bool on, bool animated);
    UXLayer* highlightLayer() const noexcept { return mHighlightLayer.get(); }
    UXLayer* editingHighlightLayer() const noexcept { return mEditingHighlightLayer.get(); }
    UXLayer* shownLayer() const noexcept { return mEditing ? mEditingHighlightLayer.get() : mHighlightLayer.get(); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXNotesDetailTableViewCellHighlightView() = default;
    GFSize impl_intrinsicContentSize();

private:
    void switchLayers(bool animated);

    Ref<UXLayer> mHighlightLayer;
    Ref<UXLayer> mEditingHighlightLayer;
    bool mEditing = false;
};
