#pragma once
// Who tells a widget's layout where it stands: on a page of the main canvas
// (mode 0), in the expanded view (1) or inline in body text (3). A layout
// without a delegate, or whose delegate does not answer, is on a page: mode 0
// and no flags.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class HXWWidgetLayoutDelegate {
public:
    enum Mode : int64_t { HXWWidgetLayoutModePage = 0, HXWWidgetLayoutModeExpanded = 1, HXWWidgetLayoutModeInline = 3 };

    virtual ~HXWWidgetLayoutDelegate() = default;
    virtual int64_t widgetLayoutMode(OBObject* layout) = 0;                   // "widgetLayoutMode:"
    virtual bool widgetLayoutIsCompactFlow(OBObject* layout) = 0;             // "widgetLayoutIsCompactFlow:"
    virtual bool widgetLayoutIsReflowablePresentation(OBObject* layout) = 0;  // "widgetLayoutIsReflowablePresentation:"
    virtual GFRect widgetLayoutBounds() = 0;                                  // "widgetLayoutBounds"
    // Optional ("widgetLayoutIsCompact:"): asked only of a delegate that answers it.
    virtual bool widgetLayoutIsCompact(OBObject*) { return false; }

    // What the delegate answers, whether it derives from this class or answers in the runtime only (a
    // host of another folder); 0, NO and the zero rectangle for none or for a question not answered.
    static int64_t modeOf(OBObject* delegate, OBObject* layout);
    static bool isCompactFlowOf(OBObject* delegate, OBObject* layout);
    static bool isReflowablePresentationOf(OBObject* delegate, OBObject* layout);
    static bool isCompactOf(OBObject* delegate, OBObject* layout);
    static GFRect boundsOf(OBObject* delegate);
};
