#include "platform/web/paint/WebDocumentPainter.h"
#include "platform/draw/GFContext.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/paint/WebDisplayListBuilder.h"
#include "platform/web/paint/WebPainter.h"

const WebDisplayList& WebDocumentPainter::displayList() {
    _geometry->laidOutRoot();  // lays out first, when anything changed
    if (!_list || _builtFor != _geometry->layoutCount()) {
        _list.reset();  // the old list goes before the new one is built
        _list = std::make_unique<WebDisplayList>(WebDisplayListBuilder(_geometry).build());
        _builtFor = _geometry->layoutCount();
    }
    return *_list;
}

GFRect WebDocumentPainter::paint(GFContext& context, GFRect rect, const std::vector<GFRect>& selection) {
    const WebDisplayList& list = displayList();
    if (!_geometry->laidOutRoot()) return GFRectNull;
    const bool mirrored = _geometry->mirrorsFlow();
    context.saveGState();
    context.clipToRect(rect);
    for (const auto& page : _geometry->pagesInRect(rect))
        WebPainter(context).paint(list, {page.flow, GFRectIntersection(page.view, rect), page.flowToView, mirrored});
    // Multiplied over the page, the highlight tints what lies under the text and leaves dark ink dark.
    if (!selection.empty()) {
        context.setBlendMode(GFBlendMode::Multiply);
        context.setFillColorRGBA(kSelectionRed, kSelectionGreen, kSelectionBlue, 1);
        context.fillRects(selection);
    }
    context.restoreGState();
    return rect;
}
