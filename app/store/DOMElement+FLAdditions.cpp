/*
 * Takes the element's quads from its document's geometry and reduces the first one to an upright
 * rectangle. A missing element, document or geometry gives the zero rectangle.
 */
#include "DOMElement+FLAdditions.h"

#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"

#include <algorithm>

GFRect FLRectFromQuad(const std::array<GFPoint, 4>& corners) {
    float minX = float(corners[0].x), maxX = minX, minY = float(corners[0].y), maxY = minY;
    for (const GFPoint& p : corners) {
        minX = std::min(minX, float(p.x));
        maxX = std::max(maxX, float(p.x));
        minY = std::min(minY, float(p.y));
        maxY = std::max(maxY, float(p.y));
    }
    // Corners (10,20), (110,20), (110,70) and (10,70) give origin (10,20) and size 100 by 50. The
    // order of the corners does not matter.
    return GFRectMake(minX, minY, maxX - minX, maxY - minY);
}

GFRect frame_WebThreadAware(const DOMElement* element) {
    DOMDocument* document = element ? element->ownerDocument() : nullptr;
    DOMGeometry* geometry = document ? document->geometry() : nullptr;
    if (!geometry) return GFRectMake(0, 0, 0, 0);
    const std::vector<std::vector<GFPoint>> quads = geometry->absoluteQuads(element);
    // The size is checked because four corners are read by index below.
    if (quads.empty() || quads.front().size() != 4) return GFRectMake(0, 0, 0, 0);
    const std::vector<GFPoint>& q = quads.front();
    return FLRectFromQuad({q[0], q[1], q[2], q[3]});
}
