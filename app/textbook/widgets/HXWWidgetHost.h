#pragma once
// Whoever owns a canvas that shows widgets: the document view, the chapter view
// and the expanded view. Reps reach it through their canvas controller's
// widgetHost; canvases that host no widgets have none, and callers treat that as
// normal. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBRegistry.h"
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

// A host class's registration: it adopts the protocol and exposes each member by its name.
template <class C> OBClassBuilder<C>& HXWAdoptWidgetHost(OBClassBuilder<C>& b) {
    return b.adopts("HXWWidgetHost")
        .exposed("presentRepExpanded:", &C::presentRepExpanded)
        .exposed("repIsPresentedExpanded:", &C::repIsPresentedExpanded)
        .exposed("presentPopoverForPopUpInfo:withFrame:inLayer:", &C::presentPopoverForPopUpInfo_withFrame_inLayer)
        .exposed("freeTransformRepHandler", &C::freeTransformRepHandler)
        .exposed("inFlowMode", &C::inFlowMode)
        .exposed("widgetHostExpandedSize", &C::widgetHostExpandedSize)
        .exposed("widgetHostingAllowInteractionOnPageForRep:", &C::widgetHostingAllowInteractionOnPageForRep)
        .exposed("widgetHostingAllowAutoplayForRep:", &C::widgetHostingAllowAutoplayForRep)
        .exposed("widgetHostingShouldAllowNaturalHorizontalScrollForRep:",
                 &C::widgetHostingShouldAllowNaturalHorizontalScrollForRep);
}
template <class C> OBClassBuilder<C>& HXWAdoptWidgetHost(OBClassBuilder<C>&& b) { return HXWAdoptWidgetHost(b); }
