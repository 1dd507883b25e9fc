#include "HXNotesDetailTableViewCellHighlightView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>

OB_REGISTERS(HXNotesDetailTableViewCellHighlightView);

void HXNotesDetailTableViewCellHighlightView::populateWithHighlgihtLayer_editingHighlightLayer(UXLayer* highlight,
                                                                                             UXLayer* editingHighlight) {
    for (UXLayer* old : {_highlightLayer.get(), _editingHighlightLayer.get()})
        if (old) old->removeFromSuperlayer();
    _highlightLayer = Ref<UXLayer>(highlight);
    _editingHighlightLayer = Ref<UXLayer>(editingHighlight);
    showLayer();
}

void HXNotesDetailTableViewCellHighlightView::setShowsEditingLayer(bool on) {
    if (_showsEditing == on) return;
    _showsEditing = on;
    showLayer();
}

void HXNotesDetailTableViewCellHighlightView::showLayer() {
    for (UXLayer* l : {_highlightLayer.get(), _editingHighlightLayer.get()})
        if (l) l->removeFromSuperlayer();
    if (UXLayer* shown = shownLayer()) {
        const GFSize s = shown->bounds().size;
        shown->setFrame({{0, 0}, s});
        layer()->addSublayer(shown);
    }
}

GFSize HXNotesDetailTableViewCellHighlightView::impl_intrinsicContentSize() {
    GFSize size{0, 0};
    for (UXLayer* l : {_highlightLayer.get(), _editingHighlightLayer.get()}) {
        if (!l) continue;
        size.width = std::max(size.width, l->bounds().size.width);
        size.height = std::max(size.height, l->bounds().size.height);
    }
    return size;
}

void HXNotesDetailTableViewCellHighlightView::obRegister(OBRegistry& r) {
    using C = HXNotesDetailTableViewCellHighlightView;
    r.def<C, UXView>("HXNotesDetailTableViewCellHighlightView")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("_highlightLayer", &C::_highlightLayer)
        .ivar("_editingHighlightLayer", &C::_editingHighlightLayer)
        .exposed("populateWithHighlgihtLayer:editingHighlightLayer:", &C::populateWithHighlgihtLayer_editingHighlightLayer)
        .dispatched("intrinsicContentSize", &C::impl_intrinsicContentSize);
}
