#pragma once
// Paints a laid-out document: builds its display list once a layout (again
// after the next) and plays it for each page that meets the rect asked for.
// The context's user space is the document view's, y down.
#include "platform/web/paint/WebDisplayList.h"
#include <memory>

class GFContext;
class LayoutGeometry;

class WebDocumentPainter {
public:
    static constexpr double kSelectionRed = 0.75, kSelectionGreen = 0.875, kSelectionBlue = 1;
    // The geometry outlives the painter.
    explicit WebDocumentPainter(LayoutGeometry* geometry) : _geometry(geometry) {}
    // The document's rect in view coordinates, with the selection's rects (view coordinates)
    // highlighted under the text; answers the rect painted (none without a layout).
    GFRect paint(GFContext& context, GFRect rect, const std::vector<GFRect>& selection = {});
    // The list of the current layout, built when needed.
    const WebDisplayList& displayList();

private:
    LayoutGeometry* _geometry;
    std::unique_ptr<WebDisplayList> _list;
    uint64_t _builtFor = 0;  // the layout count the list was built from
};
