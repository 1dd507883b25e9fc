#pragma once
// What a placard's layout asks the interactive image's layout: where a content
// point stands on the overlay canvas, and the scale of the placard's text.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class HXWInteractiveImageCalloutLayoutDelegate {
public:
    virtual ~HXWInteractiveImageCalloutLayoutDelegate() = default;
    // "interactiveImageCallout:convertContentPointToUnscaledOverlayPoint:"
    virtual GFPoint interactiveImageCallout_convertContentPointToUnscaledOverlayPoint(OBObject* callout, GFPoint point) = 0;
    virtual double interactiveImageCalloutFontScale(OBObject* callout) = 0;  // "interactiveImageCalloutFontScale:"
};

// What the sidebar's layout asks it: the sidebar's size and whether the widget is expanded.
class HXWInteractiveImageSidebarLayoutDelegate {
public:
    virtual ~HXWInteractiveImageSidebarLayoutDelegate() = default;
    virtual GFSize interactiveImageSidebarSize(OBObject* sidebar) = 0;        // "interactiveImageSidebarSize:"
    virtual bool interactiveImageSidebarIsExpanded(OBObject* sidebar) = 0;    // "interactiveImageSidebarIsExpanded:"
};
