#include "platform/web/dom/DOMGeometry.h"

DOMGeometry& DOMGeometry::none() {
    static DOMGeometry* geometry = new DOMGeometry;  // answers none to everything; lives for the process
    return *geometry;
}
