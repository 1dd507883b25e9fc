#pragma once
// The canvas that hosts a scrollable sub-canvas (the document view): it hears a
// tap on the sub-canvas's background, says whether text may be copied and
// gives the sharing provider of a cached annotation. It also answers a link's
// action ("actionForHyperlink:inRep:gesture:") as the text canvas's delegate.

#include "platform/core/OBObject.h"

inline constexpr const char* HXWScrollableCanvasHostingProtocol = "HXWScrollableCanvasHosting";

class HXWScrollableCanvasHosting {
public:
    virtual ~HXWScrollableCanvasHosting() = default;
    // "scrollableCanvasViewControllerDidReceiveBackgroundTap:" (the scrollable canvas controller)
    virtual void scrollableCanvasViewControllerDidReceiveBackgroundTap(OBObject* controller) = 0;
    virtual bool scrollableCanvasAllowCopy() = 0;  // "scrollableCanvasAllowCopy"
    // "scrollableCanvasActivityItemProviderWithCachedAnnotation:"
    virtual Ref<OBObject> scrollableCanvasActivityItemProviderWithCachedAnnotation(OBObject* annotation) = 0;
};
