#pragma once
// Shows a note's drawn passage in a notes row: the normal drawing, or the narrower editing one while the table
// edits. Its intrinsic size fits both.

#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

class OBRegistry;

class HXNotesDetailTableViewCellHighlightView : public UXView {
public:
    static Ref<HXNotesDetailTableViewCellHighlightView> make(GFRect frame = GFRectZero) {
        return makeWithFrame<HXNotesDetailTableViewCellHighlightView>(frame);
    }
    // The selector keeps the system's spelling.
    void populateWithHighlgihtLayer_editingHighlightLayer(UXLayer* highlight, UXLayer* editingHighlight);
    void setShowsEditingLayer(bool on);
    UXLayer* highlightLayer() const noexcept { return _highlightLayer.get(); }
    UXLayer* editingHighlightLayer() const noexcept { return _editingHighlightLayer.get(); }
    UXLayer* shownLayer() const noexcept { return _showsEditing ? _editingHighlightLayer.get() : _highlightLayer.get(); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXNotesDetailTableViewCellHighlightView() = default;
    GFSize impl_intrinsicContentSize();

private:
    void showLayer();
    Ref<UXLayer> _highlightLayer;
    Ref<UXLayer> _editingHighlightLayer;
    bool _showsEditing = false;
};
