#pragma once
// Whoever owns a canvas that shows widgets: the document view, the chapter view
// and the expanded view. Reps reach it through their canvas controller's
// widgetHost; canvases that host no widgets have none, and callers treat that as
// normal. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class HXWWidgetHost {
public:
    virtual ~HXWWidgetHost() = default;
    virtual void presentRepExpanded(OBObject* rep) = 0;                     // "presentRepExpanded:"
    virtual bool repIsPresentedExpanded(OBObject* rep) = 0;                 // "repIsPresentedExpanded:"
    // "presentPopoverForPopUpInfo:withFrame:inLayer:"
    virtual void presentPopoverForPopUpInfo_withFrame_inLayer(OBObject* popUpInfo, GFRect frame, OBObject* layer) = 0;
    virtual OBObject* freeTransformRepHandler() = 0;                        // "freeTransformRepHandler"
    virtual bool inFlowMode() = 0;                                          // "inFlowMode"
    virtual GFSize widgetHostExpandedSize() = 0;                            // "widgetHostExpandedSize"
    virtual bool widgetHostingAllowInteractionOnPageForRep(OBObject* rep) = 0;  // "widgetHostingAllowInteractionOnPageForRep:"
    virtual bool widgetHostingAllowAutoplayForRep(OBObject* rep) = 0;           // "widgetHostingAllowAutoplayForRep:"
    // "widgetHostingShouldAllowNaturalHorizontalScrollForRep:"
    virtual bool widgetHostingShouldAllowNaturalHorizontalScrollForRep(OBObject* rep) = 0;
};
